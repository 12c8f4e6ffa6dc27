#pragma once

#include <QString>

#include <stdexcept>

// The one error the storage layer raises: a query that failed, a parameter a
// statement lacks, a database file that cannot be opened, a Null value read
// through FieldByName. what() gives the text in UTF-8; Message() as a QString.
class TDbError : public std::runtime_error
{
public:
    explicit TDbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
