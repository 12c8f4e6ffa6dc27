/*
 * Reads keyword lists from files and turns rows back into lines for saving. ReadText delivers the
 * decoded text, which ReadRows splits into keyword and count or KeywordLines takes as one keyword
 * per line. CsvLines puts the formula guard on keywords and ReadRows takes it off again, while
 * TextLines writes them as they stand.
 */
#include "base/KeywordListFile.h"

#include "net/BodyDecoder.h"
#include "base/CsvWriter.h"
#include "util/BoundedFileRead.h"

#include <QRegularExpression>

namespace {

// How often a long read tells how far it got.
constexpr int kProgressEvery = 1000;

// Used by both GuardKeyword and unguard, so a character added here is guarded on writing and
// unguarded on reading alike.
bool isFormulaStart(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@');
}

// The apostrophe goes only when a formula character follows: '+tax becomes +tax, but 'tis and a
// lone apostrophe stay.
QString unguard(const QString& keyword)
{
    if (keyword.size() > 1 && keyword.at(0) == QLatin1Char('\'') && isFormulaStart(keyword.at(1)))
        return keyword.mid(1);
    return keyword;
}

} // namespace

namespace KeywordListFile {

QChar DetectDelimiter(const QString& first, const QString& second)
{
    QChar best;
    qsizetype bestCount = 0;
    for (QChar c : kDelimiters) {
        const qsizetype n = first.count(c);
        // For "a;1,5" and "b;2" the comma is out, with one against none, and the semicolon wins
        // with one in each. The strict comparison rules out a count of zero and leaves ties to the
        // earlier candidate.
        if (n > bestCount && n == second.count(c)) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

// With a comma as delimiter, "x ""y""",7 gives the fields x "y" and 7. A quote that is never
// closed takes the rest of the line, delimiters included, and an empty line gives one empty field.
QStringList SplitLine(const QString& line, QChar delimiter)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString field;
        if (i < n && line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
            // Anything between the closing quote and the delimiter belongs to the field.
            while (i < n && line.at(i) != delimiter)
                field += line.at(i++);
        } else {
            const qsizetype end = line.indexOf(delimiter, i);
            field = line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        }
        fields.append(field);
        // Checked before stepping over the delimiter, so "a," still yields a second, empty field.
        if (i >= n)
            break;
        ++i; // the delimiter
    }
    return fields;
}

TKeywordRows ReadRows(const QString& text, QChar& delimiter, const ReadProgress& progress)
{
    QString normalized = text;
    // The pairs go first; otherwise each CR LF would turn into two line ends and add a blank row.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Only the empty piece after the final line end is dropped. Other blank lines stay as rows
    // with an empty keyword.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (delimiter.isNull()) {
        // Blank lines say nothing about the delimiter; a file of one line is
        // compared with itself.
        QStringList filled;
        for (const QString& line : lines) {
            if (!line.trimmed().isEmpty())
                filled.append(line);
            if (filled.size() == 2)
                break;
        }
        delimiter = DetectDelimiter(filled.value(0), filled.value(filled.size() > 1 ? 1 : 0));
        if (delimiter.isNull())
            delimiter = QLatin1Char(',');
    }
    TKeywordRows rows;
    rows.reserve(lines.size());
    const int total = static_cast<int>(lines.size());
    for (const QString& line : lines) {
        const QStringList fields = SplitLine(line, delimiter);
        rows.append({unguard(fields.value(0)), fields.value(1)});
        // 2500 lines are reported at 1000, 2000 and 2500.
        if (progress && (rows.size() % kProgressEvery == 0 || rows.size() == total))
            progress(static_cast<int>(rows.size()), total);
    }
    return rows;
}

QString MaxFileSizeText()
{
    return QStringLiteral("%1 MB").arg(MaxFileBytes / (1024 * 1024));
}

bool ReadText(const QString& fileName, QString& text, QString& error, const std::atomic_bool* cancel)
{
    QByteArray bytes;
    switch (BoundedFileRead::Read(fileName, MaxFileBytes, bytes, error, cancel)) {
    case BoundedFileRead::TOutcome::Read:
        text = BodyDecoder::decode(bytes, QByteArray());
        return true;
    case BoundedFileRead::TOutcome::TooLarge:
        error = QStringLiteral("The file is larger than ") + MaxFileSizeText()
                + QStringLiteral(", more than a keyword list can be.");
        return false;
    case BoundedFileRead::TOutcome::Cancelled:
        // False with an empty reason lets the caller tell a cancel from a failure.
        error.clear();
        return false;
    case BoundedFileRead::TOutcome::Failed:
        break;
    }
    return false;
}

// Lines are not split into fields here: "shoes,5" is one keyword, comma included.
QStringList KeywordLines(const QString& text)
{
    QStringList keywords;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString keyword = line.trimmed();
        if (!keyword.isEmpty())
            keywords.append(keyword);
    }
    return keywords;
}

QString GuardKeyword(const QString& keyword)
{
    return !keyword.isEmpty() && isFormulaStart(keyword.at(0)) ? QLatin1Char('\'') + keyword : keyword;
}

QStringList TextLines(const TKeywordRows& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const TKeywordRow& r : rows)
        lines.append(r.value(0));
    return lines;
}

// Saves the first count only, so the further counts of a longer row are left out; a row without a
// count gets an empty field.
QStringList CsvLines(const TKeywordRows& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const TKeywordRow& r : rows)
        lines.append(CsvWriter::Line({GuardKeyword(r.value(0)), r.value(1)}));
    return lines;
}

bool WriteLines(const QString& fileName, const QStringList& lines)
{
    return CsvWriter::WriteFile(fileName, lines);
}

TKeywordFileLines ReadKeywordLines(const QString& fileName)
{
    TKeywordFileLines read;
    QString text;
    read.Ok = ReadText(fileName, text, read.Error);
    if (read.Ok)
        read.Keywords = KeywordLines(text);
    return read;
}

} // namespace KeywordListFile
