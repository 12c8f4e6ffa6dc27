#include "main/TdFindInGrid.h"

#include "base/FormParts.h"

#include "base/MessageDialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

TdFindInGrid::TdFindInGrid(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("dlgFindInGrid"));
    setWindowTitle(QStringLiteral("Find text"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("Text to find"), this));
    edText = new QLineEdit(this);
    textRow->addWidget(edText, 1);
    layout->addLayout(textRow);

    auto* boxes = new QGridLayout;
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* d = new QVBoxLayout(direction);
    rbTopToBottom = new QRadioButton(QStringLiteral("Forward (top to bottom)"), direction);
    rbLeftToRight = new QRadioButton(QStringLiteral("Forward (left to right)"), direction);
    rbBottomToTop = new QRadioButton(QStringLiteral("Backward (bottom to top)"), direction);
    rbRightToLeft = new QRadioButton(QStringLiteral("Backward (right to left)"), direction);
    for (QRadioButton* b : {rbTopToBottom, rbLeftToRight, rbBottomToTop, rbRightToLeft})
        d->addWidget(b);
    rbTopToBottom->setChecked(true);
    auto* scope = new QGroupBox(QStringLiteral("Scope"), this);
    auto* s = new QVBoxLayout(scope);
    rbAllCells = new QRadioButton(QStringLiteral("All cells"), scope);
    rbCurrentRow = new QRadioButton(QStringLiteral("Current row only"), scope);
    rbCurrentColumn = new QRadioButton(QStringLiteral("Current column only"), scope);
    rbSelectedCells = new QRadioButton(QStringLiteral("Selected cells"), scope);
    for (QRadioButton* b : {rbAllCells, rbCurrentRow, rbCurrentColumn, rbSelectedCells})
        s->addWidget(b);
    rbAllCells->setChecked(true);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    // Two columns: a short dialog finds room beside the row it found, also
    // on a small screen.
    auto* o = new QGridLayout(options);
    cbCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), options);
    cbWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), options);
    cbFromFirstChar = new QCheckBox(QStringLiteral("&Match from first char"), options);
    cbIgnoreHtml = new QCheckBox(QStringLiteral("&Ignore HTML tags"), options);
    cbFixedCells = new QCheckBox(QStringLiteral("&Find in fixed cells"), options);
    cbWildcards = new QCheckBox(QStringLiteral("Match with &wildcards"), options);
    int at = 0;
    for (QCheckBox* c : {cbCaseSensitive, cbWholeWords, cbFromFirstChar, cbIgnoreHtml, cbFixedCells, cbWildcards}) {
        o->addWidget(c, at % 3, at / 3);
        ++at;
    }
    boxes->addWidget(direction, 0, 0);
    boxes->addWidget(scope, 0, 1);
    boxes->addWidget(options, 1, 0, 1, 2);
    layout->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TdFindInGrid::FindNext);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QV_NAME_WIDGETS(edText, rbTopToBottom, rbLeftToRight, rbBottomToTop, rbRightToLeft, rbAllCells, rbCurrentRow,
                    rbCurrentColumn, rbSelectedCells, cbCaseSensitive, cbWholeWords, cbFromFirstChar, cbIgnoreHtml,
                    cbFixedCells, cbWildcards, btnOk, btnCancel);
}

void TdFindInGrid::SetGrid(QAbstractItemView* grid)
{
    m_grid = grid;
    m_foundOnce = false;
}

void TdFindInGrid::Open()
{
    // Reopened, the dialog would give the focus back to the control used
    // last: a space typed on a button pressed it, and the dialog closed with
    // the rest of the text going to the main window. Set before showing, so
    // that no button takes the focus (and with it Enter) on the way.
    edText->setFocus(Qt::OtherFocusReason);
    edText->selectAll();
    show();
    raise();
    activateWindow();
}

TGridFinder::Options TdFindInGrid::CurrentOptions() const
{
    TGridFinder::Options o;
    o.CaseSensitive = cbCaseSensitive->isChecked();
    o.WholeWords = cbWholeWords->isChecked();
    o.FromFirstChar = cbFromFirstChar->isChecked();
    o.IgnoreHtmlTags = cbIgnoreHtml->isChecked();
    o.FixedCells = cbFixedCells->isChecked();
    o.Wildcards = cbWildcards->isChecked();
    return o;
}

bool TdFindInGrid::FindNext()
{
    if (!m_grid || !m_grid->model() || edText->text().isEmpty())
        return false;
    const QString text = edText->text();
    if (text != m_lastText)
        m_foundOnce = false;
    m_lastText = text;

    const TGridFinder::Direction direction = rbLeftToRight->isChecked()   ? TGridFinder::LeftToRight
                                             : rbBottomToTop->isChecked() ? TGridFinder::BottomToTop
                                             : rbRightToLeft->isChecked() ? TGridFinder::RightToLeft
                                                                          : TGridFinder::TopToBottom;
    const TGridFinder::Scope scope = rbCurrentRow->isChecked()      ? TGridFinder::CurrentRow
                                     : rbCurrentColumn->isChecked() ? TGridFinder::CurrentColumn
                                     : rbSelectedCells->isChecked() ? TGridFinder::SelectedCells
                                                                    : TGridFinder::AllCells;
    const QModelIndex currentIndex = m_grid->currentIndex();
    TGridFinder::Cell current;
    if (currentIndex.isValid())
        current = {currentIndex.row(), currentIndex.column()};
    QModelIndexList selection;
    if (m_grid->selectionModel())
        selection = m_grid->selectionModel()->selectedIndexes();
    // A new search walks the scope from its start; "Ok" again goes on after
    // the cell found last.
    const TGridFinder::Cell from = m_foundOnce ? m_lastFound : TGridFinder::Cell{};
    const TGridFinder::Cell found = TGridFinder::FindNext(*m_grid->model(), text, CurrentOptions(), direction, scope,
                                                          current, from, selection);
    if (!found.IsValid()) {
        ShowInfoMessage(m_foundOnce ? QStringLiteral("No more occurences of text ") + text.toHtmlEscaped()
                                    : QStringLiteral("Could not find text"));
        m_foundOnce = false;
        return false;
    }
    m_foundOnce = true;
    m_lastFound = found;
    if (found.Row >= 0) {
        const QModelIndex index = m_grid->model()->index(found.Row, found.Column);
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
        KeepClearOf(index);
    } else if (auto* table = qobject_cast<QTableView*>(m_grid.data())) {
        table->selectColumn(found.Column);
    }
    return true;
}

namespace {

// The found row across the grid's visible width, in screen coordinates.
QRect rowOnScreen(const QAbstractItemView& grid, const QModelIndex& index)
{
    const QWidget* viewport = grid.viewport();
    const QRect cell = grid.visualRect(index).intersected(viewport->rect());
    if (cell.isEmpty())
        return {};
    return QRect(viewport->mapToGlobal(QPoint(0, cell.top())), QSize(viewport->width(), cell.height()));
}

// Where the dialog, `frame` large, goes beside the row: below it, else above
// it, within `screen`; an empty place when neither side has the room.
QRect placeBeside(const QRect& frame, const QRect& row, const QRect& screen)
{
    constexpr int kGap = 8;
    QRect placed = frame;
    placed.moveLeft(std::clamp(frame.left(), screen.left(),
                               std::max(screen.left(), screen.right() + 1 - frame.width())));
    placed.moveTop(row.bottom() + 1 + kGap);
    if (screen.contains(placed))
        return placed;
    placed.moveBottom(row.top() - 1 - kGap);
    if (screen.contains(placed))
        return placed;
    return {};
}

} // namespace

void TdFindInGrid::KeepClearOf(const QModelIndex& index)
{
    // The dialog stays open for the next search; the user must still see
    // what it found.
    if (!isVisible())
        return;
    const QRect frame = frameGeometry();
    QRect row = rowOnScreen(*m_grid, index);
    if (row.isEmpty() || !frame.intersects(row))
        return;
    const QRect screenArea = m_grid->screen()->availableGeometry();
    QRect placed = placeBeside(frame, row, screenArea);
    // No room on either side of the row where it is: the row goes to the
    // bottom of the grid, then to its top, the dialog to the other side.
    for (const auto hint : {QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtTop}) {
        if (!placed.isEmpty())
            break;
        m_grid->scrollTo(index, hint);
        row = rowOnScreen(*m_grid, index);
        placed = placeBeside(frame, row, screenArea);
    }
    if (placed.isEmpty()) {
        // Still no room: against the screen's edge on the larger side, over as little of the row as it can.
        placed = frame;
        if (row.top() - screenArea.top() > screenArea.bottom() - row.bottom())
            placed.moveTop(screenArea.top());
        else
            placed.moveBottom(screenArea.bottom());
    }
    move(pos() + (placed.topLeft() - frame.topLeft()));
}
