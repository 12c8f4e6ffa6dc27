#pragma once

#include "pageanalysis/PageAnalysisRows.h"

#include <QList>
#include <QString>

// The file of a page-analysis project: the grid in the format it has always
// been saved in. UTF-16 little-endian with a byte-order mark, lines ending in
// CR LF; "columns,rows" (both counting the header row), one "cw c,width" line
// a column, then "column,row,text" for every cell that is not empty. A text
// holding a carriage return has CR, LF and NUL written as characters 9, 8
// and 1.
namespace PageProjectFile {

inline constexpr int Columns = 3;
const QStringList& Headers();

// The column widths a new grid is saved with.
QList<int> DefaultWidths();

struct TGrid
{
    TPageRows Rows;            // the data rows, header excluded
    QList<int> Widths = DefaultWidths();
};

QByteArray Encode(const TGrid& grid);
// False with the reason in `error` when the bytes are not such a file;
// `grid` is then unchanged. The rows are those the file names cells of, in
// order (and one empty row after them when the declared count goes further):
// the declared count only bounds them, so a short file cannot make a huge grid.
bool Decode(const QByteArray& bytes, const QString& fileName, TGrid& grid, QString* error);

bool Save(const QString& path, const TGrid& grid, QString* error);
bool Load(const QString& path, TGrid& grid, QString* error);

} // namespace PageProjectFile
