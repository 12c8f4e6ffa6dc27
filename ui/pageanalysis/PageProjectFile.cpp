/*
 * Converts a grid to and from the bytes of a project file, and moves those bytes to and from disk.
 * Save passes the grid through Encode, Load passes the file through Decode, so the format is known
 * to these two alone. Row 0 in the file is the header, which shifts the data rows by one: Rows[0]
 * is row 1 there. Cell texts go through a matching pair of escape helpers, because a CR LF inside
 * a cell would otherwise end its line.
 */
#include "pageanalysis/PageProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <map>

namespace PageProjectFile {

QList<int> DefaultWidths()
{
    return {601, 215, 70};
}

namespace {

// Any column other than 0 and 1 means Score, so callers must keep the column within range; setCell
// uses the same mapping.
QString cellText(const TPageRow& row, int column)
{
    return column == 0 ? row.Page : column == 1 ? row.Keyword : row.Score;
}

void setCell(TPageRow& row, int column, const QString& text)
{
    (column == 0 ? row.Page : column == 1 ? row.Keyword : row.Score) = text;
}

// A text without CR is returned as it is, even with a lone LF, since lines are split at CR LF
// together. "a", CR, LF, "b" becomes "a", character 9, character 8, "b".
QString escaped(QString text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('\r'), QChar(9));
    text.replace(QLatin1Char('\n'), QChar(8));
    text.replace(QChar(0), QChar(1));
    return text;
}

// Character 8 is the sign that a text was escaped. Without it the text is returned unchanged, so
// an ordinary tab is not turned into a carriage return.
QString unescaped(QString text)
{
    if (!text.contains(QChar(8)))
        return text;
    text.replace(QChar(9), QLatin1Char('\r'));
    text.replace(QChar(8), QLatin1Char('\n'));
    text.replace(QChar(1), QChar(0));
    return text;
}

bool fail(const QString& fileName, QString* error)
{
    if (error)
        *error = QStringLiteral("File contains no data or corrupt file ") + fileName;
    return false;
}

} // namespace

const QStringList& Headers()
{
    static const QStringList headers{QStringLiteral(" Page"), QStringLiteral(" Keyword"), QStringLiteral(" Score")};
    return headers;
}

// One row with Page "p", no Keyword and Score "A" gives "3,2", three "cw" lines, three header
// cells, then "0,1,p" and "2,1,A". The empty keyword gets no line.
QByteArray Encode(const TGrid& grid)
{
    QStringList lines;
    lines << QString::number(Columns) + QLatin1Char(',') + QString::number(grid.Rows.size() + 1);
    // value(c) yields 0 for a width missing from the list instead of reading past its end.
    for (int c = 0; c < Columns; ++c)
        lines << QStringLiteral("cw %1,%2").arg(c).arg(grid.Widths.value(c));
    const auto cell = [&lines](int c, int r, const QString& text) {
        if (!text.isEmpty())
            lines << QStringLiteral("%1,%2,").arg(c).arg(r) + escaped(text);
    };
    for (int c = 0; c < Columns; ++c)
        cell(c, 0, Headers().at(c));
    for (int r = 0; r < grid.Rows.size(); ++r)
        for (int c = 0; c < Columns; ++c)
            cell(c, r + 1, cellText(grid.Rows.at(r), c));
    const QString text = QChar(0xFEFF) + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // Writes the low byte first whatever the machine's byte order: "A" becomes 41 00 in hex, and
    // the leading mark becomes FF FE, which Decode checks for.
    for (QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

bool Decode(const QByteArray& bytes, const QString& fileName, TGrid& grid, QString* error)
{
    // An odd length cannot be whole UTF-16 units. The size test comes first because the mark is
    // read from bytes 0 and 1.
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xFE)
        return fail(fileName, error);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString first = lines.value(0);
    const qsizetype comma = first.indexOf(QLatin1Char(','));
    bool okColumns = false;
    bool okRows = false;
    const int columns = first.left(comma).toInt(&okColumns);
    const int rows = first.mid(comma + 1).toInt(&okRows);
    // The comma test is needed because left(-1) and mid(0) both return the whole line, so a bare
    // "5" would parse as both counts. At least one row is required, as the header is counted.
    if (comma < 0 || !okColumns || !okRows || columns <= 0 || rows <= 0)
        return fail(fileName, error);

    // The header's row count is only a bound: a file of a few bytes may
    // claim millions of rows. The grid is built from the cells the file
    // holds, in row order; rows it names no cell of carry nothing and are
    // not kept, except one empty row at the end when the count says the grid
    // went on past its last named row (the row a saved grid ends with).
    std::map<int, TPageRow> named;
    // Starts from the caller's widths, so columns without a "cw" line keep them. The list must
    // hold an entry for each column, as widths are assigned by index.
    QList<int> widths = grid.Widths;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        // In "cw 1,215" the comma is at 4, so the index is "1" and the width "215". A malformed
        // width line is skipped and does not fail the load, unlike a malformed cell line.
        if (line.startsWith(QLatin1String("cw"))) {
            const qsizetype c = line.indexOf(QLatin1Char(','));
            bool okIndex = false;
            bool okWidth = false;
            const int index = line.mid(3, c - 3).toInt(&okIndex);
            const int width = line.mid(c + 1).toInt(&okWidth);
            if (c > 3 && okIndex && okWidth && index >= 0 && index < Columns && index < columns)
                widths[index] = width;
            continue;
        }
        // Just the first two commas separate fields, so the text may contain more: "1,2,red, blue"
        // puts "red, blue" in the Keyword of file row 2.
        const qsizetype c1 = line.indexOf(QLatin1Char(','));
        const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            return fail(fileName, error);
        bool okC = false;
        bool okR = false;
        const int c = line.left(c1).toInt(&okC);
        const int r = line.mid(c1 + 1, c2 - c1 - 1).toInt(&okR);
        if (!okC || !okR)
            return fail(fileName, error);
        // The header row is the grid's own; cells outside the grid are ignored.
        if (c >= 0 && c < Columns && c < columns && r >= 1 && r < rows)
            setCell(named[r], c, unescaped(line.mid(c2 + 1)));
    }

    // The result is built aside and moved into `grid` at the very end, after the last point of
    // failure.
    TGrid read;
    read.Widths = std::move(widths);
    read.Rows.reserve(qsizetype(named.size()) + 1);
    for (auto& [r, row] : named)
        read.Rows.append(std::move(row));
    // With rows 1 and 5 named, a count of 9 gives those two rows and one empty row, since 8 > 5; a
    // count of 6 gives the two rows alone.
    const int lastNamed = named.empty() ? 0 : named.rbegin()->first;
    if (rows - 1 > lastNamed)
        read.Rows.append(TPageRow{});
    grid = std::move(read);
    return true;
}

bool Save(const QString& path, const TGrid& grid, QString* error)
{
    const QByteArray bytes = Encode(grid);
    QSaveFile file(path);
    // The old project file is replaced on commit, so a failed save leaves it intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Unable to save the project to ") + path + QStringLiteral(": ")
                     + file.errorString();
        return false;
    }
    return true;
}

bool Load(const QString& path, TGrid& grid, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to open the project ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Passes the bare file name, without its folder, for use in the corrupt-file message.
    return Decode(file.readAll(), QFileInfo(path).fileName(), grid, error);
}

} // namespace PageProjectFile
