#pragma once

#include <QString>

// The help database's topics: a title, a short text and the address of a
// video page on the maker's product site.
namespace HelpVideos {

struct TTopic
{
    QString Title;
    QString Notes;
    QString VideoUrl; // as stored: a path on the product site or a web address
};

// The topic of the FirstUse table with that short name or title; an empty
// topic when there is none or the help database cannot be read (logged).
TTopic TopicByShortName(const QString& shortName);
TTopic TopicByTitle(const QString& title);

// The full address of a video page: a path is joined to the product site;
// an absolute web address is kept; anything else gives "".
QString Address(const QString& videoUrl);

// The topic's own text, shown where its video page cannot be loaded.
QString OfflineText(const TTopic& topic);

} // namespace HelpVideos
