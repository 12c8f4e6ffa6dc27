/*
 * Turns rows of text into CSV and puts them on disk, with the failure path beside it. An export
 * runs top down: the file chooser gives a name, the caller's function builds the lines, and these
 * are encoded and committed as a whole. Joined lines are written as they come, so quoting has to
 * happen field by field before that.
 */
#include "base/CsvWriter.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "util/ProgramLog.h"

#include <QSaveFile>

namespace CsvWriter {

QString Field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    // Quotes are doubled before the outer pair is added, or the outer pair would be doubled too:
    // 5" disk becomes "5"" disk".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Line(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out.append(Field(f));
    return out.join(QLatin1Char(','));
}

bool WriteFile(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    // QSaveFile writes to a temporary file that replaces the target only in commit(). A short
    // write skips the commit, and the destructor then discards the temporary file.
    return file.write(data) == data.size() && file.commit();
}

bool SaveOrComplain(const QString& fileName, const QStringList& lines, const QString& source)
{
    if (WriteFile(fileName, lines))
        return true;
    ComplainNotSaved(fileName, source);
    return false;
}

bool ExportAs(QWidget* parent, const QString& defaultName, const std::function<QStringList()>& makeLines,
              const QString& source)
{
    const QString fileName = DialogSeam::GetSaveFileName(parent, kExportCaption, defaultName,
                                                         QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    // The order matters: a cancelled chooser gives an empty name, and makeLines is then not called
    // at all.
    return !fileName.isEmpty() && SaveOrComplain(fileName, makeLines(), source);
}

void ComplainNotSaved(const QString& fileName, const QString& source, const QString& reason)
{
    QString line = QStringLiteral("The file could not be saved to %1").arg(fileName);
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + reason;
    ProgramLog::LogFailure(source, line);
    ShowStopMessageCaption(QStringLiteral("Unable to save file"),
                           QStringLiteral("There was an error saving the file to that location<br>Please try again "
                                          "and save somewhere else"));
}

} // namespace CsvWriter
