/*
 * Loads and stores the page-analysis choices, split between the settings object and a text file of
 * words. Reading falls back to a built-in list when the file is absent or cannot be opened.
 * Writing goes to the settings first and to the file second, so a failure in the second step
 * leaves the new switches stored.
 */
#include "pageanalysis/AnalysisOptions.h"

#include "settings/TAppSettings.h"
#include "util/UntGlobal.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace AnalysisOptions {

const QStringList& BuiltInWords()
{
    static const QStringList words = QStringLiteral(
                                         "a all an and are as at be by for from how i in is it its my of on or that "
                                         "the their then there to was we what when where who will with www you your")
                                         .split(QLatin1Char(' '));
    return words;
}

QString WordListPath()
{
    return DataFolder() + QStringLiteral("IgnoredWords.txt");
}

TAnalysisOptions Read(const TAppSettings& settings)
{
    TAnalysisOptions options;
    options.Switches = settings.AnalysisSwitches();
    // An existing but empty file counts as a list of no words and does not bring the built-in
    // words back.
    if (!QFile::exists(WordListPath()) || !ReadWordFile(WordListPath(), options.IgnoreList))
        options.IgnoreList = BuiltInWords();
    return options;
}

bool Write(TAppSettings& settings, const TAnalysisOptions& options, QString* error)
{
    // A failure here returns before the word file is touched.
    if (!settings.SetAnalysisSwitches(options.Switches)) {
        if (error)
            *error = QStringLiteral("The settings could not be stored: ") + settings.SaveError();
        return false;
    }
    return WriteWordFile(WordListPath(), options.IgnoreList, error);
}

bool ReadWordFile(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto bom = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(bom.value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF must be folded before lone CR, or each CR LF would become two line ends and add a
    // blank entry.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
    // The final line end leaves one empty piece: "a\nb\n" splits into "a", "b" and "". Blank lines
    // elsewhere stay in the list.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return true;
}

bool WriteWordFile(const QString& path, const QStringList& words, QString* error)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& w : words)
        bytes += w.toUtf8() + "\r\n";
    // QSaveFile replaces the old file on commit, so a failed write leaves the previous list in
    // place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Unable to write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace AnalysisOptions
