#pragma once

// What the search-engine window tests share: a data folder with the project
// catalogue open, the navigator with the positions and report pages as the
// main window builds them (each page handed the navigator, the navigator the
// settings and the scheduled events), and projects and their stored results
// made straight through the model.

#include "model/TSearchEngineProject.h"
#include "schedule/TScheduledEvents.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/TfSEPositions.h"
#include "seproject/TfSEReport.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TdbProject.h"
#include "storage/TdbSEProjects.h"
#include "util/UntGlobal.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

struct SEPagesHost
{
    TdbSEProjects catalog;
    TScheduledEvents events;
    TAppSettings settings;
    QWidget window;
    TeSEProjectNav* nav = nullptr;
    TfSEPositions* positions = nullptr;
    TfSEReport* report = nullptr;

    SEPagesHost()
    {
        settings.Load();
        auto* layout = new QVBoxLayout(&window);
        nav = new TeSEProjectNav(settings, events, &window);
        positions = new TfSEPositions(*nav, &window);
        report = new TfSEReport(*nav, settings, &window);
        layout->addWidget(nav);
        layout->addWidget(positions, 1);
        layout->addWidget(report, 1);
        nav->LoadProjectList();
        window.resize(1100, 700);
    }

    // A widget of the positions page or of the navigator, by object name
    // (both have a "btnAdd").
    template <class T>
    T* OnPage(const char* name) const
    {
        return positions->findChild<T*>(QLatin1String(name));
    }
    template <class T>
    T* OnNav(const char* name) const
    {
        return nav->findChild<T*>(QLatin1String(name));
    }
    QPushButton* UpdateButton() const { return OnPage<QPushButton>("btnAdd"); }
    QString Status() const { return OnPage<QLabel>("lbStatus")->text(); }
    QString Threads() const { return OnPage<QLabel>("lbThreads")->text(); }
    QTableView* Grid() const { return OnPage<QTableView>("sgResults"); }

    // Opens the project as a user does: picks it in the list, clicks "Load".
    void Open(int id)
    {
        nav->LoadProjectList();
        auto* projects = OnNav<QComboBox>("cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        OnNav<QPushButton>("btnLoad")->click();
    }
};

// A project's stored results written straight into its file: checks, and
// hits with the weights a test wants summed (addresses stored without
// scheme, each its own url and url_domain row, as positions runs store them),
// and the positions a check found for the own site.
class History
{
public:
    explicit History(int projectId)
        : m_project(projectId)
    {
    }

    int Check(int day) { return m_project.AddCheckDate(QDateTime(QDate(2026, 2, day), QTime(9, 30))); }

    void Hit(int check, const QString& engine, const QString& keyword, const QString& address, int rank, double weight)
    {
        TDBClass& db = *m_project.ProjectDatabase();
        if (!m_ids.contains(address)) {
            const int id = 1000 + static_cast<int>(m_ids.size());
            db.Execute(QStringLiteral("INSERT INTO urls (id, url) VALUES (:S0, :S1)"), {id, address});
            db.Execute(QStringLiteral("INSERT INTO url_domains (id, url_domain) VALUES (:S0, :S1)"), {id, address});
            m_ids.insert(address, id);
        }
        const int id = m_ids.value(address);
        db.Execute(QStringLiteral("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                                  "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)"),
                   {m_project.EngineIdOfName(engine), m_project.KeywordIdOf(keyword), id, id, rank, weight, check});
    }

    // The own site's position on the keyword's page at that check.
    void Position(int check, const QString& engine, const QString& keyword, int rank)
    {
        Db().Execute(QStringLiteral("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                                    "VALUES (:S0,:S1,0,:S2,0,:S2,:S3)"),
                     {m_project.EngineIdOfName(engine), m_project.KeywordIdOf(keyword), rank, check});
    }

    TDBClass& Db() { return *m_project.ProjectDatabase(); }

private:
    TSearchEngineProject m_project;
    QHash<QString, int> m_ids;
};

inline int MakeSEProject(const QString& name, const QString& domain, TSearchEngines engines,
                         const QStringList& keywords, const QStringList& competitors = {},
                         bool urlStartsWith = true)
{
    TSearchEngineProject p(-1);
    p.SetName(name);
    p.SetDomain(domain);
    p.SetUrlStartsWith(urlStartsWith);
    p.SetMaxResults(10);
    for (TSearchEngineSource e : engines.toList())
        p.IncludeSearchEngine(e);
    for (const QString& k : keywords)
        p.AddKeyword(k);
    p.Save();
    for (const QString& c : competitors)
        p.AddCompetition(c);
    p.Save();
    return p.Id();
}

// A result page the Google adapter reads, listing these addresses in order.
inline std::string SEResultPage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body>About 1,000 results<span id=\"count\">1-" + std::to_string(urls.size())
                       + " of " + std::to_string(urls.size()) + " results</span>\n";
    for (const std::string& u : urls)
        page += "<h3 class=\"r\"><a href=\"/url?q=" + u + "&amp;sa=U\">Title</a></h3>\n";
    return page + "</body></html>";
}
