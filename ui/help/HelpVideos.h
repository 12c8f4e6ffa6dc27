#pragma once

#include <QString>

// The help database's video addresses are paths on the maker's product site.
namespace HelpVideos {

// The full address of a video page: a path is joined to the product site;
// an absolute web address is kept; anything else gives "".
QString Address(const QString& videoUrl);

} // namespace HelpVideos
