#pragma once

// What the PPC report window tests share: the navigator with the three report
// pages as the main window builds them (each handed the navigator), a PPC
// history laid down by hand (checks, stored ads and the rows an ad check
// writes), and the moves of a user: opening a project, answering the date
// picker, clicking grid rows and waiting for the page's query.

#include "DialogRecorder.h"
#include "FindNamed.h"

#include "model/UntSearchEngineResults.h"
#include "model/ppc/TAdwordsAd.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TdDatePicker.h"
#include "ppc/TePPCProjectNav.h"
#include "ppc/TfPPCPopularKeywords.h"
#include "ppc/TfPPCTopSites.h"
#include "ppc/TfPPCWebsiteKeywords.h"
#include "project/IProjectView.h"
#include "schedule/TScheduledEvents.h"
#include "settings/TAppSettings.h"
#include "storage/TdbPPCProjects.h"
#include "storage/TdbProject.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

struct PPCReportsHost
{
    TdbPPCProjects catalog;
    TScheduledEvents events;
    TAppSettings settings;
    QWidget window;
    TePPCProjectNav* nav = nullptr;
    QTabWidget* pages = nullptr;
    TfPPCTopSites* topSites = nullptr;
    TfPPCPopularKeywords* popular = nullptr;
    TfPPCWebsiteKeywords* websites = nullptr;

    PPCReportsHost()
    {
        settings.Load();
        auto* layout = new QVBoxLayout(&window);
        nav = new TePPCProjectNav(settings, events, &window);
        pages = new QTabWidget(&window);
        topSites = new TfPPCTopSites(*nav, pages);
        popular = new TfPPCPopularKeywords(*nav, pages);
        websites = new TfPPCWebsiteKeywords(*nav, pages);
        pages->addTab(topSites, QStringLiteral("Top sites for keywords"));
        pages->addTab(popular, QStringLiteral("Most popular keywords"));
        pages->addTab(websites, QStringLiteral("Websites keyword list"));
        layout->addWidget(nav);
        layout->addWidget(pages, 1);
        nav->LoadProjectList();
        window.resize(1100, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, HangGuard::LimitMs()))
            qWarning("The test window was not exposed");
    }

    // Opens the project as a user does: picks it in the list, clicks "Load".
    void Open(int id)
    {
        nav->LoadProjectList();
        auto* projects = named<QComboBox>(*nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        named<QPushButton>(*nav, "btnLoad")->click();
    }
};

// A PPC project's history made by hand: a check is a check date; an ad is
// stored once and shown by a domain at a position on a keyword's page.
struct PPCHistory
{
    std::unique_ptr<TPPCProject> project;
    QList<int> checks; // oldest first

    explicit PPCHistory(const QStringList& keywords, const QString& name = QStringLiteral("Shoe ads"))
    {
        TPPCProject p(-1);
        p.SetName(name);
        for (const QString& k : keywords)
            p.AddKeyword(k);
        p.Save();
        project = std::make_unique<TPPCProject>(p.Id());
    }

    int Id() const { return project->Id(); }
    TDBClass& Db() const { return *project->ProjectDatabase(); }

    // A check on 1 May 2024 plus `day` days, 10:00.
    int Check(int day)
    {
        checks.append(project->AddCheckDate(QDateTime(QDate(2024, 5, 1).addDays(day), QTime(10, 0))));
        return checks.last();
    }

    int Ad(const QString& title, const QString& headline1 = QStringLiteral("Line one"),
           const QString& headline2 = QStringLiteral("Line two"),
           const QString& display = QStringLiteral("shop.example"),
           const QString& actual = QStringLiteral("https://shop.example/landing"))
    {
        TAdwordsAd ad(TPPCAd{title, headline1, headline2, display, actual}, Id());
        ad.Save(Db());
        return ad.ID();
    }

    int KeywordId(const QString& keyword) const
    {
        return Db().GetInteger(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {keyword});
    }

    // The domain's ad at `position` on the keyword's page at that check.
    void Show(const QString& keyword, int check, const QString& domain, int position, int adId = 0)
    {
        const int domainId = Db().GetOrInsertId(QStringLiteral("url_domains"), QStringLiteral("url_domain"), domain);
        if (adId == 0)
            adId = Ad(domain + QStringLiteral(" ad"));
        Db().Execute(
            QStringLiteral("INSERT into result_index (kw_id,ad_id,url_domain_id,url_id,rank,rankweight,date_id) "
                           "VALUES (:S0,:S1,:S2,0,:S3,:S4,:S5)"),
            {KeywordId(keyword), adId, domainId, position, RankWeight(position), check});
    }

    // The keyword's page at that check showed these domains, in this order.
    void Page(const QString& keyword, int check, const QStringList& domains)
    {
        for (int i = 0; i < domains.size(); ++i)
            Show(keyword, check, domains[i], i + 1);
    }
};

// A page that holds the open project, as the keywords page does while it fetches ads.
struct HoldingView : IPPCProjectView
{
    void ClearResults() override {}
    bool HoldsProject() const override { return true; }
};

// The date picker answered as a user: the entries whose check ids are given
// chosen (-1: leave as offered), then OK.
inline std::function<int(QDialog&)> PickChecks(int fromId, int toId = -1)
{
    return [fromId, toId](QDialog& dialog) {
        auto* picker = qobject_cast<TdDatePicker*>(&dialog);
        if (!picker)
            return static_cast<int>(QDialog::Rejected);
        const auto choose = [picker](const char* list, int id) {
            if (id < 0)
                return;
            auto* box = named<QComboBox>(*picker, list);
            box->setCurrentIndex(box->findData(id));
        };
        if (picker->CurrentMode() == TdDatePicker::SingleDate) {
            choose("cbDates", fromId);
        } else {
            choose("cbFromDate", fromId);
            choose("cbToDate", toId);
        }
        named<QPushButton>(*picker, "btnOK")->click();
        return picker->result();
    };
}

// Clicks the button and waits until the page's query has ended.
inline bool ClickAndWait(TPPCReportPage& page, QAbstractButton* button)
{
    QSignalSpy ended(&page, &TPPCReportPage::queryFinished);
    button->click();
    return ended.wait(HangGuard::LimitMs());
}

// The grid's shown cells, row by row, over the visible columns.
inline QList<QStringList> Cells(QTableView* grid)
{
    QList<QStringList> rows;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                cells << m->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// The view row whose column shows `text`; -1 when none.
inline int RowWith(QTableView* grid, int column, const QString& text)
{
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, column).data().toString() == text)
            return r;
    return -1;
}

// Clicks a row as a user does and waits until the page's query has ended.
inline bool ClickRow(TPPCReportPage& page, QTableView* grid, int viewRow, bool waitForQuery = true)
{
    QSignalSpy ended(&page, &TPPCReportPage::queryFinished);
    grid->scrollTo(grid->model()->index(viewRow, 0));
    const QRect cell = grid->visualRect(grid->model()->index(viewRow, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return !waitForQuery || ended.wait(HangGuard::LimitMs());
}

// A user's double click: press, release, then the second press as a double click.
inline void DoubleClickRow(QTableView* grid, int viewRow)
{
    const QRect cell = grid->visualRect(grid->model()->index(viewRow, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

inline QString ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
