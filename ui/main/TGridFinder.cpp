/*
 * Finds the next grid cell whose text matches a search, reading the model through its display
 * role. FindNext turns the search text into one regular expression, lists the cells of the scope
 * in walking order, and tests those after the starting cell until one matches. Matches applies the
 * same rules to a single text, so both agree on what a hit is. No position is kept between calls:
 * to go on, the caller passes the last hit back as `from`.
 */
#include "main/TGridFinder.h"

#include <QAbstractItemModel>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

namespace {

QString cellText(const QAbstractItemModel& model, int row, int column)
{
    if (row == -1)
        return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// Escapes the text character by character so that just * and ? act as wildcards: `a.b*` becomes
// `a\.b.*`, where the first dot is literal.
QString wildcardPattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}

// The expression for `text` under `options`; built once per search, not once per cell.
QRegularExpression searchPattern(const QString& text, const TGridFinder::Options& options)
{
    QString pattern = options.Wildcards ? wildcardPattern(text) : QRegularExpression::escape(text);
    // Lookarounds rather than \b, so that a text ending in a non-word character still counts as
    // whole: `c++` is found in `c++ code`, where \b after the last plus would fail.
    if (options.WholeWords)
        pattern = QStringLiteral("(?<!\\w)") + pattern + QStringLiteral("(?!\\w)");
    if (options.FromFirstChar)
        pattern = QStringLiteral("^") + pattern;
    QRegularExpression re(pattern, options.CaseSensitive ? QRegularExpression::NoPatternOption
                                                         : QRegularExpression::CaseInsensitiveOption);
    // Lets a * wildcard run across line breaks inside a cell, and makes \w cover letters beyond
    // ASCII for the whole-word test.
    re.setPatternOptions(re.patternOptions() | QRegularExpression::DotMatchesEverythingOption
                         | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool matchesPattern(const QString& cellText, const QRegularExpression& re, const TGridFinder::Options& options)
{
    QString subject = cellText;
    if (options.IgnoreHtmlTags) {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        // Stripping comes before matching, so `<b>red</b> car` is tested as `red car` and a search
        // from the first character finds `red`.
        subject.remove(tags);
    }
    return re.match(subject).hasMatch();
}

} // namespace

bool TGridFinder::Matches(const QString& cellText, const QString& text, const Options& options)
{
    if (text.isEmpty())
        return false;
    return matchesPattern(cellText, searchPattern(text, options), options);
}

TGridFinder::Cell TGridFinder::FindNext(const QAbstractItemModel& model, const QString& text, const Options& options,
                                        Direction direction, Scope scope, const Cell& current,
                                        const Cell& from, const QModelIndexList& selection)
{
    if (text.isEmpty())
        return {};
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const int firstRow = options.FixedCells ? -1 : 0;
    const QRegularExpression re = searchPattern(text, options);
    // Looked up once per cell, so a large selection is not walked for each one.
    QSet<QPair<int, int>> selected;
    if (scope == SelectedCells)
        for (const QModelIndex& i : selection)
            selected.insert({i.row(), i.column()});

    // The cells of the scope, in the order of the walk.
    QList<Cell> walk;
    const bool columnMajor = direction == TopToBottom || direction == BottomToTop;
    auto inScope = [&](int r, int c) {
        switch (scope) {
        case AllCells:
            return true;
        case CurrentRow:
            // Without a valid current cell the walk stays empty and nothing is found. Header cells
            // count as row -1, so they belong to this scope only when the current cell is itself
            // in the header.
            return current.IsValid() && r == current.Row;
        case CurrentColumn:
            return current.IsValid() && c == current.Column;
        case SelectedCells:
            return selected.contains({r, c});
        }
        return false;
    };
    if (columnMajor) {
        // For two rows and two columns this gives (0,0), (1,0), (0,1), (1,1) as row and column;
        // BottomToTop then walks exactly the reverse.
        for (int c = 0; c < columns; ++c)
            for (int r = firstRow; r < rows; ++r)
                if (inScope(r, c))
                    walk.append({r, c});
    } else {
        for (int r = firstRow; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (inScope(r, c))
                    walk.append({r, c});
    }
    if (direction == BottomToTop || direction == RightToLeft)
        std::reverse(walk.begin(), walk.end());

    qsizetype start = 0;
    if (from.IsValid()) {
        const qsizetype at = walk.indexOf(from);
        // A `from` outside the scope starts the walk at its first cell. If `from` is the last
        // cell, start equals the walk's size and the result is invalid: the search does not wrap
        // round.
        start = at >= 0 ? at + 1 : 0;
    }
    for (qsizetype i = start; i < walk.size(); ++i)
        if (matchesPattern(cellText(model, walk[i].Row, walk[i].Column), re, options))
            return walk[i];
    return {};
}
