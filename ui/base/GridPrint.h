#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A results grid printed as a table across as many pages as it needs: every
// page names the program's page, the project and the date, and repeats the
// column headers; a row is never split across two pages; the columns share
// the page's width by what they hold, and their texts wrap between words.
namespace GridPrint {

struct TGrid
{
    QString Title;   // "Quorvane - Positions"
    QString Project; // the open project's name; may be empty
    QStringList Headers;
    QList<QStringList> Rows;
    // Background of each row; an invalid colour (or none given) leaves it white.
    QList<QColor> RowColours;
    // When it was printed; the current time when not given.
    QDateTime PrintedAt;
};

// The date every page carries: the locale's short date and time.
QString DateText(const QDateTime& printedAt);

// Paints the grid onto the device; false when painting could not start.
bool Paint(QPagedPaintDevice& device, const TGrid& grid);

} // namespace GridPrint
