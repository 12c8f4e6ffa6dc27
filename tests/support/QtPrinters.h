#pragma once

// Readable GoogleTest failure messages for the Qt text types used in assertions
// (EXPECT_EQ(QString, QString) would otherwise print raw object bytes).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Lets a QString follow an assertion: EXPECT_TRUE(x) << someQString;
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}
