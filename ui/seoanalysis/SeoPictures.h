#pragma once

#include <QPixmap>
#include <QString>

// The keyword difficulty page's small pictures, drawn at run time.
namespace SeoPictures {

// The grid's indicator pictures: 0 yes (a tick), 1 no (a cross), 2 not
// fetched (a grey dash).
enum Indicator { Yes = 0, No = 1, NotFetched = 2 };
QPixmap IndicatorPicture(int image);

// A rating star: coloured ("star_enabled") or grey ("star_grey").
QPixmap Star(bool grey);

// The round mark of a search engine beside its result total.
QPixmap EngineMark(const QString& letter, const QColor& colour);

} // namespace SeoPictures
