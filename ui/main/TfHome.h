#pragma once

#include "main/ToolPages.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The home page: a group of links for each tool section that exists, the
// settings and resource links, the version, and buttons for the professional
// bonuses and the support form.
class TfHome : public QWidget
{
    Q_OBJECT
public:
    explicit TfHome(QWidget* parent = nullptr);

    // The link labels, by tag.
    QLabel* Link(int tag) const;

signals:
    // A link asks for a page (and sub-page, -1: none) of the main window.
    void PageRequested(TMainPage page, int subIndex);
    // A link or button asks for the main window's action of that name.
    void ActionRequested(const QString& actionName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The link with `tag` was clicked: go to its page or run its action. A tag
    // without a target (13 or any other) does nothing.
    void lbKeywordFinderClick(int tag);

    QWidget* pLeft = nullptr;
    QWidget* pRight = nullptr;
    QLabel* lbVersion = nullptr;
    QPushButton* btnProBonuses = nullptr;
    QPushButton* btnContactSupport = nullptr;

    QGroupBox* Group(const QString& title, QVBoxLayout* column);
    void AddLink(QGroupBox* group, const QString& caption, int tag);
};
