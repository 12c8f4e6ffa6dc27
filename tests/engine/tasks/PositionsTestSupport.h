#pragma once

// What the positions tests share: a clean data folder with the catalogue
// open, a fake clock, the local result-page server standing in for Google and
// Bing, and a run helper that starts an update the way the positions page
// does and collects everything the boss reports.

#include "../model/ProjectTestSupport.h"
#include "EngineHosts.h"
#include "FakeClock.h"
#include "FixtureServer.h"
#include "TaskTestSupport.h"

#include "engines/EngineAddresses.h"
#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbProject.h"
#include "storage/TdbSEProjects.h"
#include "tasks/TSearchEngineBoss.h"
#include "util/ServiceAddresses.h"
#include "util/UntGlobal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrlQuery>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A result page that both the Google and the Bing adapter read: the same
// addresses in each engine's markup.
inline std::string ResultPage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body>About 1,000 results<span id=\"count\">1-" + std::to_string(urls.size()) + " of "
                       + std::to_string(urls.size()) + " results</span>\n";
    for (const std::string& u : urls) {
        page += "<h3 class=\"r\"><a href=\"/url?q=" + u + "&amp;sa=U\">Title</a></h3>\n";
        page += "<div class=\"sb_tlst\"><h3><a href=\"" + u + "\">Title</a></h3></div>\n";
    }
    return page + "</body></html>";
}

inline bool IsBingRequest(const RecordedRequest& r)
{
    return r.param("form") == "QBRE";
}

// Everything one run reported.
struct RunLog
{
    StatusLog Status;
    std::mutex Lock;
    std::vector<TSEWResult> Ranks;
    std::vector<TSEWFailure> Failures;
    QStringList TaskFailures;

    void attach(TSearchEngineBoss& boss)
    {
        Status.attach(boss);
        QObject::connect(
            &boss, &TSearchEngineBoss::rankFound, &boss,
            [this](const TSEWResult& r) {
                std::lock_guard g(Lock);
                Ranks.push_back(r);
            },
            Qt::DirectConnection);
        QObject::connect(
            &boss, &TSearchEngineBoss::searchFailed, &boss,
            [this](const TSEWFailure& f) {
                std::lock_guard g(Lock);
                Failures.push_back(f);
            },
            Qt::DirectConnection);
        QObject::connect(
            &boss, &TBoss::taskFailed, &boss,
            [this](const QString& reason) {
                std::lock_guard g(Lock);
                TaskFailures << reason;
            },
            Qt::DirectConnection);
    }
    size_t rankCount()
    {
        std::lock_guard g(Lock);
        return Ranks.size();
    }
    QString lastStatus() const
    {
        const QStringList t = Status.texts();
        return t.isEmpty() ? QString() : t.last();
    }
};

class PositionsTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        PointEnginesAt(server.baseUrl());
    }
    void TearDown() override
    {
        server.stop();
        ServiceAddresses::clearOverrides();
        ProjectTest::TearDown();
    }

    // A saved project, loaded again as the navigator has it.
    std::unique_ptr<TSearchEngineProject> NewProject(const QString& domain, TSearchEngines engines,
                                                     const QStringList& keywords, bool urlStartsWith = false)
    {
        const int id = ProjectTest::NewProject(domain, engines, keywords, urlStartsWith, 10)->Id();
        return std::make_unique<TSearchEngineProject>(id);
    }

    // A boss set up as the positions page sets it up, with a new check date.
    template <class Boss = TSearchEngineBoss>
    std::unique_ptr<Boss> MakeBoss(TSearchEngineProject& project)
    {
        TSearchEngineBoss::Input input = TSearchEngineBoss::InputFor(project, clock.currentDateTime(), 0);
        auto boss = std::make_unique<Boss>(project.Id(), std::move(input));
        clock.setNow(clock.currentDateTime().addSecs(3600));
        return boss;
    }

    // Runs an update to its end.
    template <class Boss = TSearchEngineBoss>
    void Run(TSearchEngineProject& project, RunLog& log)
    {
        auto boss = MakeBoss<Boss>(project);
        log.attach(*boss);
        boss->Start();
        ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
        project.Load();
    }

    // Every request answers with the page of these addresses.
    void ServeEverywhere(const std::vector<std::string>& urls, int delayMs = 0)
    {
        server.setFallback([urls, delayMs](const RecordedRequest&) {
            return Reply::html(ResultPage(urls)).withDelay(delayMs);
        });
    }

    static int Count(TSearchEngineProject& p, const QString& sql, const TDbParams& params = {})
    {
        return p.ProjectDatabase()->GetInteger(sql, params);
    }

    FakeClock clock;
    FixtureServer server;
};
