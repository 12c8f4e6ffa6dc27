/*
 * Reads a help topic from the FirstUse table by its short name or title, then turns the stored
 * fields into an address to load and an HTML text to show instead. A failed lookup is only logged,
 * so callers tell a missing topic by its empty fields.
 */
#include "help/HelpVideos.h"

#include "base/DesktopOpen.h"
#include "base/MakerSite.h"
#include "storage/TDBClass.h"
#include "storage/TdbHelp.h"

#include <QUrl>

namespace {

HelpVideos::TTopic topicWhere(const QString& column, const QString& value)
{
    HelpVideos::TTopic topic;
    try {
        TDBClass help(TdbHelp::DatabaseName);
        // The column goes into the SQL text itself, so it must stay a fixed name as the two
        // callers pass it; the value is handed over separately for :S0.
        const TDbResult row = help.GetRow(
            QStringLiteral("SELECT title,notes,videourl FROM FirstUse WHERE %1=:S0").arg(column), {value});
        topic.Title = FieldByNameDef(row, QStringLiteral("title"), QString()).toString();
        topic.Notes = FieldByNameDef(row, QStringLiteral("notes"), QString()).toString();
        topic.VideoUrl = FieldByNameDef(row, QStringLiteral("videourl"), QString()).toString();
    } catch (const std::exception& e) {
        qWarning("The help database could not be read: %s", e.what());
    }
    return topic;
}

} // namespace

namespace HelpVideos {

TTopic TopicByShortName(const QString& shortName)
{
    return topicWhere(QStringLiteral("shortname"), shortName);
}

TTopic TopicByTitle(const QString& title)
{
    return topicWhere(QStringLiteral("title"), title);
}

QString Address(const QString& videoUrl)
{
    const QString v = videoUrl.trimmed();
    if (v.startsWith(QLatin1Char('/')))
        return MakerSite::Url(v);
    if (DesktopOpen::IsWebAddress(QUrl(v)))
        return v;
    return {};
}

QString OfflineText(const TTopic& topic)
{
    // Both texts go through one arg() call, so a "%2" inside the title is not filled with the
    // notes.
    return QStringLiteral("<html><body style=\"font-family: sans-serif; color: #333;\">"
                          "<h3 style=\"color:#508B8E;\">%1</h3><p>%2</p></body></html>")
        .arg(topic.Title.toHtmlEscaped(), topic.Notes.toHtmlEscaped());
}

} // namespace HelpVideos
