/*
 * Passes the phrase list through as a plain value: a caller loads it, hands it to Remember and
 * saves what comes back, and no state is kept here between the calls.
 */
#include "seoanalysis/RecentPhrases.h"

#include "util/UntGlobal.h"

#include <QFile>
#include <QSaveFile>

namespace RecentPhrases {

QString FileName()
{
    return DataFolder() + QStringLiteral("seo_analysis.txt");
}

QStringList Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList list;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting at LF leaves the CR of each line behind, and the last line break leaves an
        // empty piece that the next test drops.
        const QString phrase = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        if (!phrase.isEmpty())
            list.append(phrase);
    }
    return list.mid(0, Max);
}

QStringList Remember(QStringList list, const QString& phrase)
{
    // Removing before prepending leaves one copy in the latest spelling: "Car Hire" followed by
    // "car hire" keeps only the second.
    list.removeIf([&phrase](const QString& p) { return p.compare(phrase, Qt::CaseInsensitive) == 0; });
    list.prepend(phrase);
    while (list.size() > Max)
        list.removeLast();
    return list;
}

bool Save(const QString& fileName, const QStringList& list)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& phrase : list)
        file.write(phrase.toUtf8() + "\r\n");
    return file.commit();
}

} // namespace RecentPhrases
