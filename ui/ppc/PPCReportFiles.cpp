/*
 * Builds CSV lines from a report grid and writes them to a file the user picks. The full export
 * chains the other functions here: name first, then lines, then the write.
 */
#include "ppc/PPCReportFiles.h"

#include "base/CsvWriter.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TPPCReportModel.h"

namespace PPCReportFiles {

bool WriteLines(const QString& fileName, const QStringList& lines)
{
    return CsvWriter::SaveOrComplain(fileName, lines, QStringLiteral("PPC report"));
}

QStringList GridLines(const TPPCReportGrid& grid, const QList<int>& columns)
{
    const TPPCReportModel& model = grid.Model();
    QStringList fields;
    for (int c : columns)
        fields.append(model.Headers().value(c));
    // The header is added before the loop, so a grid without rows still gives one line.
    QStringList lines{CsvWriter::Line(fields)};
    // These row numbers go straight to the model's Text, which is how the order on screen carries
    // over to the file.
    for (int row : grid.RowsInViewOrder()) {
        fields.clear();
        for (int c : columns)
            fields.append(model.Text(row, c));
        lines.append(CsvWriter::Line(fields));
    }
    return lines;
}

QString ChooseCsvFile(QWidget* parent, const QString& suggestedName)
{
    return DialogSeam::GetSaveFileName(parent, QStringLiteral("Export as CSV"), suggestedName,
                                       QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
}

bool ExportGrid(QWidget* parent, const TPPCReportGrid& grid, const QList<int>& columns, const QString& suggestedName)
{
    const QString fileName = ChooseCsvFile(parent, suggestedName);
    // An empty name stops here, before the grid is read.
    return !fileName.isEmpty() && WriteLines(fileName, GridLines(grid, columns));
}

} // namespace PPCReportFiles
