#pragma once

#include <QString>
#include <QList>
#include <QStringList>

class QWidget;
class TPPCReportGrid;

// Files the PPC report pages write (CSV exports, keyword and site lists):
// UTF-8, one line each, the file replaced only once it is whole. A failure
// is logged and told with "Unable to save file".
namespace PPCReportFiles {

bool WriteLines(const QString& fileName, const QStringList& lines);

// The header and every row of the grid, in the order it shows them, over
// `columns` (hidden ones included when named), as CSV lines.
QStringList GridLines(const TPPCReportGrid& grid, const QList<int>& columns);

// The save dialog of a CSV export; empty when cancelled.
QString ChooseCsvFile(QWidget* parent, const QString& suggestedName);

// "Export as CSV": the save dialog (suggesting `suggestedName`), then the
// grid's lines. False when cancelled or not written.
bool ExportGrid(QWidget* parent, const TPPCReportGrid& grid, const QList<int>& columns,
                const QString& suggestedName);

} // namespace PPCReportFiles
