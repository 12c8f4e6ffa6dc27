/*
 * Lays out a grid of texts as a bordered table on a paged device and paints it. Paint has
 * fitColumns choose the font size and column widths, measures every row at those widths, cuts the
 * rows into pages and only then draws, because each footer names the page total. Measuring and
 * drawing must keep using the same fonts, padding and cellOption, or texts would no longer fit the
 * row heights computed for them.
 */
#include "base/GridPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace GridPrint {

namespace {

// Largest share of the page one column may claim for a single long word (an
// address): beyond it the word wraps anywhere rather than squeezing the others.
constexpr double kMaxWordShare = 0.35;
// The body type never gets smaller than this share of its size to fit the headers.
constexpr double kMinFontScale = 0.6;
constexpr double kBodyPoints = 9.0;

const QColor kHeaderBackground(0xE8, 0xEF, 0xEF);
const QColor kRule(0x90, 0x90, 0x90);

QTextOption cellOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    // Between words; inside a word only when the word alone is wider than its column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Returns the width of the whole text on one line and raises `widest` to its widest word. `widest`
// is never lowered, so a caller passes the same variable for row after row to get a column's
// maximum.
double wordsWidth(const QFontMetricsF& metrics, const QString& text, double& widest)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& word : text.split(space, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return metrics.horizontalAdvance(text);
}

// Height of a text wrapped to `width`, as drawText with cellOption lays it out.
double textHeight(const QFont& font, QPaintDevice* device, const QFontMetricsF& metrics, const QString& text,
                  double width)
{
    // A text that fits on one line skips the costlier layout.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width)
        return metrics.height();
    QTextLayout layout(text, font, device);
    layout.setTextOption(cellOption());
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::max(height, metrics.height());
}

// What fitColumns settled on. Widths include Pad on both sides, so the text in column c has
// Widths[c] - 2 * Pad to itself; all of it is in device units.
struct Layout
{
    QFont Body;
    QFont Bold;
    QList<double> Widths;
    double Pad = 0;
};

// Column widths that fill `width`: each column gets at least its widest word
// (header words always), and the rest by how much more its texts want.
Layout fitColumns(const TGrid& grid, QPaintDevice* device, double width, double pad)
{
    Layout out;
    out.Pad = pad;
    const int columns = int(grid.Headers.size());
    // Shrinks the type in steps of 0.1 until the header words fit side by side. The clamp brings
    // the scale to exactly kMinFontScale, 5.4 points here, where the retry test below is false, so
    // the loop ends even if the headers still don't fit.
    for (double scale = 1.0;; scale = std::max(kMinFontScale, scale - 0.1)) {
        out.Body = QFont();
        out.Body.setPointSizeF(kBodyPoints * scale);
        out.Bold = out.Body;
        out.Bold.setBold(true);
        const QFontMetricsF body(out.Body, device);
        const QFontMetricsF bold(out.Bold, device);
        // Per column: the widest text unwrapped, the narrowest width that is acceptable, and the
        // widest header word alone.
        QList<double> natural(columns, 0.0), least(columns, 0.0), headerLeast(columns, 0.0);
        for (int c = 0; c < columns; ++c) {
            natural[c] = wordsWidth(bold, grid.Headers[c], headerLeast[c]);
            double widestWord = 0;
            for (const QStringList& row : grid.Rows)
                natural[c] = std::max(natural[c], wordsWidth(body, row.value(c), widestWord));
            // On a page 1000 wide, a body word of 500 claims only 350, while a header word of 400
            // claims all 400.
            least[c] = std::max(headerLeast[c], std::min(widestWord, width * kMaxWordShare)) + 2 * pad;
            headerLeast[c] += 2 * pad;
            natural[c] += 2 * pad;
        }
        const double headersNeed = std::accumulate(headerLeast.begin(), headerLeast.end(), 0.0);
        if (headersNeed > width && scale > kMinFontScale)
            continue;
        const double naturalSum = std::accumulate(natural.begin(), natural.end(), 0.0);
        const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
        out.Widths = QList<double>(columns, 0.0);
        if (naturalSum <= width) {
            // Everything fits unwrapped, so the spare width is shared in proportion: natural
            // widths 100 and 300 on a width of 800 become 200 and 600.
            for (int c = 0; c < columns; ++c)
                out.Widths[c] = natural[c] * width / naturalSum;
        } else if (leastSum <= width) {
            // Each column starts from its least width and gets a part of the spare width by how
            // much more it wants. With least 100 and 100, natural 200 and 500 and a width of 400,
            // the spare 200 is split 40 to 160, giving 140 and 260.
            const double wanted = naturalSum - leastSum;
            for (int c = 0; c < columns; ++c)
                out.Widths[c] = least[c] + (wanted > 0 ? (natural[c] - least[c]) * (width - leastSum) / wanted : 0);
        } else {
            // Not even the least widths fit, so only the header words decide the shares and long
            // body words break inside. The widths still add up to the page; the floor of 1 avoids
            // a division by zero.
            const double base = std::max(headersNeed, 1.0);
            for (int c = 0; c < columns; ++c)
                out.Widths[c] = headerLeast[c] * width / base;
        }
        return out;
    }
}

} // namespace

QString DateText(const QDateTime& printedAt)
{
    return QLocale().toString(printedAt, QLocale::ShortFormat);
}

// The headers fix the number of columns: cells beyond them are not drawn, and missing ones are
// drawn empty. False can also come after some pages were painted, when a new page or the end of
// painting fails.
bool Paint(QPagedPaintDevice& device, const TGrid& grid)
{
    if (grid.Headers.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device units per millimetre; at 254 dpi this is 10.
    const double mm = device.logicalDpiY() / 25.4;
    const double pageWidth = device.width();
    const double pageHeight = device.height();
    const Layout layout = fitColumns(grid, &device, pageWidth, 1.2 * mm);
    const QFontMetricsF body(layout.Body, &device);
    const QFontMetricsF bold(layout.Bold, &device);

    // Heading and footer start from kBodyPoints, not from the fitted size, so they stay at 10 and
    // 8 points however far the table text shrank.
    QFont headingFont(layout.Bold);
    headingFont.setPointSizeF(kBodyPoints + 1);
    QFont footFont(layout.Body);
    footFont.setPointSizeF(kBodyPoints - 1);
    // Both heights include the gap to the table, 3 mm and 2 mm, which the drawing below takes off
    // again.
    const double headingHeight = QFontMetricsF(headingFont, &device).height() + 3 * mm;
    const double footHeight = QFontMetricsF(footFont, &device).height() + 2 * mm;

    auto rowHeight = [&](const QStringList& cells, const QFont& font, const QFontMetricsF& metrics) {
        double height = metrics.height();
        for (int c = 0; c < layout.Widths.size(); ++c)
            height = std::max(height, textHeight(font, &device, metrics, cells.value(c),
                                                  layout.Widths[c] - 2 * layout.Pad));
        return height + 2 * layout.Pad;
    };
    const double headerHeight = rowHeight(grid.Headers, layout.Bold, bold);
    QList<double> heights;
    heights.reserve(grid.Rows.size());
    for (const QStringList& row : grid.Rows)
        heights.append(rowHeight(row, layout.Body, body));

    // Pages as runs of whole rows: a row that does not fit below the last
    // one starts the next page (a row taller than a page gets one to itself).
    const double tableTop = headingHeight;
    const double tableBottom = pageHeight - footHeight;
    // Starting with row 0 gives a grid without rows one page with its headers. With 100 units
    // below the headers and rows of 40 each, the third row would reach 120 and so starts page two.
    QList<int> pageStarts{0};
    double y = tableTop + headerHeight;
    for (int r = 0; r < heights.size(); ++r) {
        // The second test keeps an oversized row on the page it already starts; without it that
        // row would be listed twice and leave a page with no rows.
        if (y + heights[r] > tableBottom && r > pageStarts.constLast()) {
            pageStarts.append(r);
            y = tableTop + headerHeight;
        }
        y += heights[r];
    }

    // Taken once, so all pages show the same time.
    const QString date = DateText(grid.PrintedAt.isValid() ? grid.PrintedAt : QDateTime::currentDateTime());
    const QString title = grid.Project.isEmpty() ? grid.Title
                                                 : grid.Title + QStringLiteral("  \u2013  Project: ") + grid.Project;
    const QTextOption option = cellOption();
    QPen rule(kRule);
    rule.setWidthF(0.2 * mm);

    auto drawRow = [&](const QStringList& cells, double top, double height, const QColor& fill) {
        double x = 0;
        for (int c = 0; c < layout.Widths.size(); ++c) {
            const QRectF cell(x, top, layout.Widths[c], height);
            // Fill, border, text, in this order, as a later fill would cover the other two.
            if (fill.isValid())
                painter.fillRect(cell, fill);
            painter.setPen(rule);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(layout.Pad, layout.Pad, -layout.Pad, -layout.Pad), cells.value(c), option);
            x += layout.Widths[c];
        }
    };

    for (int page = 0; page < pageStarts.size(); ++page) {
        // The painter begins on the first page, so a new one is needed only from the second on.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.setFont(headingFont);
        painter.setPen(Qt::black);
        const QRectF headingRect(0, 0, pageWidth, headingHeight - 3 * mm);
        painter.drawText(headingRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(headingRect, Qt::AlignRight | Qt::AlignVCenter, date);

        painter.setFont(layout.Bold);
        double top = tableTop;
        drawRow(grid.Headers, top, headerHeight, kHeaderBackground);
        top += headerHeight;
        painter.setFont(layout.Body);
        const int end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : int(grid.Rows.size());
        for (int r = pageStarts[page]; r < end; ++r) {
            painter.save();
            // Cuts a row taller than the page at the table's bottom, so it can't run into the
            // footer. The restore below lifts the clip, which would otherwise hide the footer too.
            painter.setClipRect(QRectF(0, 0, pageWidth, tableBottom));
            drawRow(grid.Rows[r], top, heights[r], grid.RowColours.value(r));
            painter.restore();
            top += heights[r];
        }

        painter.setFont(footFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, pageHeight - footHeight + 2 * mm, pageWidth, footHeight - 2 * mm),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageStarts.size()));
    }
    return painter.end();
}

} // namespace GridPrint
