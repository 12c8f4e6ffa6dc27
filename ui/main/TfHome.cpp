/*
 * Builds a page of links in two centred columns and turns clicks into requests to its owner. The
 * constructor groups the registered tool pages by section and gives each link a number, the tag. A
 * click brings that tag to lbKeywordFinderClick, which sends either PageRequested or
 * ActionRequested; the page itself opens nothing. resizeEvent shares the width left over by the
 * columns among the gaps.
 */
#include "main/TfHome.h"

#include "base/AppVersion.h"
#include "base/TLinkLabel.h"
#include "base/UiLook.h"
#include "main/ToolPages.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 330;

// Ties a link's tag to a page of the main window. Tags that run an action instead (12, 14, 15) are
// not in the table but handled in lbKeywordFinderClick.
struct LinkTarget
{
    int tag;
    TMainPage page;
    int subIndex;
};

// Where each home link leads.
constexpr LinkTarget kTargets[] = {{1, TMainPage::Keywords, 0},
                                   {2, TMainPage::Keywords, 1},
                                   {3, TMainPage::SE, 0},
                                   {4, TMainPage::SE, 1},
                                   {5, TMainPage::SE, 2},
                                   {6, TMainPage::SE, 3},
                                   {7, TMainPage::PPC, 0},
                                   {8, TMainPage::PPC, 1},
                                   {9, TMainPage::PPC, 2},
                                   {10, TMainPage::PPC, 3},
                                   {11, TMainPage::PageAnalysis, -1},
                                   {16, TMainPage::SeoAnalysis, -1}};

// The heading for a section's group; empty for pages that have no group of tool links here.
QString sectionTitle(TMainPage page)
{
    switch (page) {
    case TMainPage::Keywords:
        return QStringLiteral("Keyword Tools");
    case TMainPage::SE:
        return QStringLiteral("Search Engine Tools");
    case TMainPage::PPC:
        return QStringLiteral("PPC Analysis");
    case TMainPage::PageAnalysis:
        return QStringLiteral("Page Analysis");
    case TMainPage::SeoAnalysis:
        return QStringLiteral("SEO Analysis");
    default:
        return {};
    }
}

} // namespace

TfHome::TfHome(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TfHome"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 18, 0, 12);
    outer->setSpacing(0);
    pLeft = new QWidget(this);
    pRight = new QWidget(this);
    auto* middle = new QWidget(this);
    auto* centre = new QHBoxLayout(middle);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(14);
    right->setSpacing(14);
    auto* leftHost = new QWidget(middle);
    leftHost->setFixedWidth(kColumnWidth);
    leftHost->setLayout(left);
    auto* rightHost = new QWidget(middle);
    rightHost->setFixedWidth(kColumnWidth);
    rightHost->setLayout(right);
    auto* gap = new QWidget(middle);
    gap->setObjectName(QStringLiteral("pGap"));
    centre->addWidget(leftHost, 0, Qt::AlignTop);
    centre->addWidget(gap);
    centre->addWidget(rightHost, 0, Qt::AlignTop);
    outer->addWidget(pLeft);
    outer->addWidget(middle, 1);
    outer->addWidget(pRight);

    // Tool sections: only those with pages in this build.
    const TMainPage leftSections[] = {TMainPage::Keywords, TMainPage::SE, TMainPage::PPC};
    const TMainPage rightSections[] = {TMainPage::PageAnalysis, TMainPage::SeoAnalysis};
    auto addSection = [&](TMainPage section, QVBoxLayout* column) {
        // Links in the order of the section's tabs, whatever order the pages were registered in.
        QList<const TToolPage*> linked;
        for (const TToolPage& page : ToolPages::All())
            if (page.Section == section && page.HomeTag != 0)
                linked.append(&page);
        // The stable sort keeps pages with the same SubIndex in the order they were registered.
        std::stable_sort(linked.begin(), linked.end(),
                         [](const TToolPage* a, const TToolPage* b) { return a->SubIndex < b->SubIndex; });
        // Must come before Group, which puts its box into the column at once: an empty section
        // would show a bare heading and also upset the count of the left column's items below.
        if (linked.isEmpty())
            return;
        QGroupBox* group = Group(sectionTitle(section), column);
        for (const TToolPage* page : linked)
            AddLink(group, page->HomeCaption, page->HomeTag);
    };
    for (TMainPage s : leftSections)
        addSection(s, left);
    for (TMainPage s : rightSections)
        addSection(s, right);

    QGroupBox* settings = Group(QStringLiteral("Settings"), right);
    AddLink(settings, QStringLiteral("General"), 12);
    AddLink(settings, QStringLiteral("Internet Connection"), 14);
    // Hidden but still built, so Link(12) and Link(14) go on finding their labels.
    settings->hide();

    QGroupBox* resources = Group(QStringLiteral("Useful Resources"), right);
    AddLink(resources, QStringLiteral("Resources we recommend"), 15);

    auto* buttons = new QVBoxLayout;
    btnProBonuses = new QPushButton(QStringLiteral("Professional Bonuses"), rightHost);
    btnProBonuses->setObjectName(QStringLiteral("btnProBonuses"));
    btnContactSupport = new QPushButton(QStringLiteral("Contact Support"), rightHost);
    btnContactSupport->setObjectName(QStringLiteral("btnContactSupport"));
    for (QPushButton* b : {btnProBonuses, btnContactSupport}) {
        b->setMinimumHeight(34);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    lbVersion = new QLabel(QStringLiteral("Version ") + AppVersion::kVersion + QStringLiteral(" (") + AppVersion::kBuild
                               + QLatin1Char(')'),
                           rightHost);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setStyleSheet(QStringLiteral("color: #7A8A8A;"));
    right->addWidget(lbVersion, 0, Qt::AlignRight);
    left->addStretch(1);
    right->addStretch(1);

    // The stretch added above is itself an item, so a count of 1 means that no group went into the
    // left column. With one section the count is 2.
    if (left->count() == 1) {
        // No tool section yet: the right column's groups sit alone in the middle.
        leftHost->hide();
        gap->hide();
        // Equal stretches on both sides keep the right column in the centre now that its
        // neighbours are hidden.
        centre->insertStretch(0, 1);
        centre->addStretch(1);
    }

    connect(btnProBonuses, &QPushButton::clicked, this,
            [this] { emit ActionRequested(QStringLiteral("aViewBonuses")); });
    connect(btnContactSupport, &QPushButton::clicked, this,
            [this] { emit ActionRequested(QStringLiteral("aContactSupport")); });
}

// Adds a titled box to the column and returns it for AddLink to fill. The object name is the title
// without spaces: "Page Analysis" gives "gbPageAnalysis".
QGroupBox* TfHome::Group(const QString& title, QVBoxLayout* column)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("gb") + QString(title).remove(QLatin1Char(' ')));
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(4);
    auto* heading = new QLabel(title, group);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 13pt; font-weight: 600; padding-bottom: 4px;")
                               .arg(AccentColor.isValid() ? AccentColor.name() : QStringLiteral("#508B8E")));
    layout->addWidget(heading);
    column->addWidget(group);
    return group;
}

// The object name made here is what Link searches for, so the two patterns must stay the same.
void TfHome::AddLink(QGroupBox* group, const QString& caption, int tag)
{
    auto* link = new TLinkLabel(caption, tag, group);
    link->setObjectName(QStringLiteral("link%1").arg(tag));
    group->layout()->addWidget(link);
    connect(link, &TLinkLabel::clicked, this, &TfHome::lbKeywordFinderClick);
}

// Null when no link has this tag, for example because its tool page is not registered.
QLabel* TfHome::Link(int tag) const
{
    return findChild<QLabel*>(QStringLiteral("link%1").arg(tag));
}

// The table is tried first: tag 4 asks for the SE page with sub-index 1. The action names sent for
// the remaining tags must match object names in the main window, which looks its actions up by
// them.
void TfHome::lbKeywordFinderClick(int tag)
{
    for (const LinkTarget& t : kTargets)
        if (t.tag == tag) {
            emit PageRequested(t.page, t.subIndex);
            return;
        }
    if (tag == 12)
        emit ActionRequested(QStringLiteral("aGeneralSettings"));
    else if (tag == 14)
        emit ActionRequested(QStringLiteral("aInternetSettings"));
    else if (tag == 15)
        emit ActionRequested(QStringLiteral("aUsefulResources"));
}

void TfHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Three equal gaps: left, between the columns and right. A width of 1000 leaves 340 beside the
    // two columns, so each gap gets 113. Below 660 the difference is negative and the gaps become
    // 0.
    const int spacer = std::max(0, (event->size().width() - 2 * kColumnWidth) / 3);
    pLeft->setFixedWidth(spacer);
    pRight->setFixedWidth(spacer);
    // The middle gap is a local of the constructor, not a member, so it is found by its object
    // name.
    if (auto* gap = findChild<QWidget*>(QStringLiteral("pGap")))
        gap->setFixedWidth(spacer);
}
