#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// CSV text as spreadsheets read it: UTF-8, fields holding a comma, a quote,
// CR or LF quoted with quotes doubled, every line ended by CR LF.
namespace CsvWriter {

QString Field(const QString& text);
QString Line(const QStringList& fields);
// Writes the lines (already joined) in one go; false when the file could
// not be written, the old file then left as it was.
bool WriteFile(const QString& fileName, const QStringList& lines);

// A grid's export: the header, then the rows in the order the sorted grid
// shows them. `Model` names its columns (static HeaderText) and gives each
// cell's export text (ExportText, by source row).
template <class Model>
QStringList GridLines(const QSortFilterProxyModel& proxy, const Model& model, int columns)
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << Model::HeaderText(c);
    lines << Line(header);
    for (int r = 0; r < proxy.rowCount(); ++r) {
        const int source = proxy.mapToSource(proxy.index(r, 0)).row();
        QStringList fields;
        for (int c = 0; c < columns; ++c)
            fields << model.ExportText(source, c);
        lines << Line(fields);
    }
    return lines;
}

// Writes the lines; when that fails, logs it under `source` and tells the
// user to save somewhere else. False when the file was not written.
bool SaveOrComplain(const QString& fileName, const QStringList& lines, const QString& source);

// Tells the user a file could not be saved, after logging it under `source`
// with `reason`.
void ComplainNotSaved(const QString& fileName, const QString& source, const QString& reason = QString());

// "Export as CSV" of a page: asks where to save (`defaultName` offered),
// then writes the lines `makeLines` gives, complaining as SaveOrComplain
// does. False when nothing was written (cancelled or failed).
bool ExportAs(QWidget* parent, const QString& defaultName, const std::function<QStringList()>& makeLines,
              const QString& source);

inline const QString kExportCaption = QStringLiteral("Export as CSV");

} // namespace CsvWriter
