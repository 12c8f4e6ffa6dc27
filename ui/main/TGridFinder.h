#pragma once

#include <QModelIndex>
#include <QModelIndexList>
#include <QString>

class QAbstractItemModel;

// The search behind the grid find dialog: which cell holds the text next,
// walking a grid's model in a direction, within a scope, with the matching
// options. Row -1 stands for the header (the grid's fixed cells).
class TGridFinder
{
public:
    enum Direction { TopToBottom, LeftToRight, BottomToTop, RightToLeft };
    enum Scope { AllCells, CurrentRow, CurrentColumn, SelectedCells };

    struct Options
    {
        bool CaseSensitive = false;
        bool WholeWords = false;
        bool FromFirstChar = false;
        bool IgnoreHtmlTags = false;
        bool FixedCells = false;
        bool Wildcards = false;
    };

    struct Cell
    {
        int Row = -2; // -2: none
        int Column = -1;
        bool IsValid() const { return Row >= -1 && Column >= 0; }
        bool operator==(const Cell&) const = default;
    };

    // Whether one cell text matches `text` under `options`.
    static bool Matches(const QString& cellText, const QString& text, const Options& options);

    // The first matching cell after `from` (not `from` itself), or an invalid
    // cell. An invalid `from` starts before the first cell of the walk. The
    // row and column scopes take their line from `current`; the selected-cells
    // scope takes `selection`.
    static Cell FindNext(const QAbstractItemModel& model, const QString& text, const Options& options,
                         Direction direction, Scope scope, const Cell& current, const Cell& from,
                         const QModelIndexList& selection = {});
};
