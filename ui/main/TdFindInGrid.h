#pragma once

#include "base/TfBase.h"
#include "main/TGridFinder.h"

#include <QAbstractItemView>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find dialog of the result grids (Ctrl+F): finds the next cell that
// holds a text and selects it; stays open for the next search.
class TdFindInGrid : public TfBase
{
    Q_OBJECT
public:
    explicit TdFindInGrid(QWidget* parent = nullptr);

    void SetGrid(QAbstractItemView* grid);
    // Shows the dialog in front, the caret in its text field with the last
    // text selected: typing starts a new search and no key lands elsewhere.
    void Open();
    QAbstractItemView* Grid() const { return m_grid; }

    // One search from the grid's current cell; true when a cell was found.
    bool FindNext();

private:
    // Moves the dialog off the found row, or scrolls the row from under it.
    void KeepClearOf(const QModelIndex& index);
    TGridFinder::Options CurrentOptions() const;

    QLineEdit* edText = nullptr;
    QRadioButton* rbTopToBottom = nullptr;
    QRadioButton* rbLeftToRight = nullptr;
    QRadioButton* rbBottomToTop = nullptr;
    QRadioButton* rbRightToLeft = nullptr;
    QRadioButton* rbAllCells = nullptr;
    QRadioButton* rbCurrentRow = nullptr;
    QRadioButton* rbCurrentColumn = nullptr;
    QRadioButton* rbSelectedCells = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbWholeWords = nullptr;
    QCheckBox* cbFromFirstChar = nullptr;
    QCheckBox* cbIgnoreHtml = nullptr;
    QCheckBox* cbFixedCells = nullptr;
    QCheckBox* cbWildcards = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    QPointer<QAbstractItemView> m_grid;
    bool m_foundOnce = false;
    TGridFinder::Cell m_lastFound;
    QString m_lastText;
};
