#pragma once

// What the PPC project and keywords window tests share: the navigator with
// the keywords page as the main window builds them, projects made straight
// through the model, and the local server answering every Google search with
// an ad page carrying the ads a test chose for the keyword.

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"

#include "engines/EngineAddresses.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCKeywordsModel.h"
#include "ppc/TePPCProjectNav.h"
#include "ppc/TfPPCKeywords.h"
#include "schedule/TScheduledEvents.h"
#include "settings/TAppSettings.h"
#include "storage/TdbPPCProjects.h"
#include "util/ServiceAddresses.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <string>

struct PPCKeywordsHost
{
    TdbPPCProjects catalog;
    TScheduledEvents events;
    TAppSettings settings;
    QWidget window;
    TePPCProjectNav* nav = nullptr;
    TfPPCKeywords* keywords = nullptr;

    PPCKeywordsHost()
    {
        settings.Load();
        auto* layout = new QVBoxLayout(&window);
        nav = new TePPCProjectNav(settings, events, &window);
        keywords = new TfPPCKeywords(*nav, &window);
        layout->addWidget(nav);
        layout->addWidget(keywords, 1);
        nav->LoadProjectList();
        window.resize(1100, 700);
    }

    // A widget of the keywords page or of the navigator, by object name
    // (both have a "btnAdd").
    template <class T>
    T* OnPage(const char* name) const
    {
        return named<T>(*keywords, name);
    }
    template <class T>
    T* OnNav(const char* name) const
    {
        return named<T>(*nav, name);
    }
    QPushButton* UpdateButton() const { return OnPage<QPushButton>("btnAdd"); }
    QString Status() const { return OnPage<QLabel>("lbStatus")->text(); }
    QTableView* Grid() const { return OnPage<QTableView>("sgResults"); }
    const TPPCKeywordsModel& Model() const { return *keywords->Model(); }

    // Opens the project as a user does: picks it in the list, clicks "Load".
    void Open(int id)
    {
        nav->LoadProjectList();
        auto* projects = OnNav<QComboBox>("cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        OnNav<QPushButton>("btnLoad")->click();
    }

    // The model row of a keyword; -1 when none.
    int RowOf(const QString& keyword) const
    {
        for (int r = 0; r < Model().rowCount(); ++r)
            if (Model().Text(r, TPPCKeywordsModel::colKeyword) == keyword)
                return r;
        return -1;
    }
    QString Cell(const QString& keyword, int column) const { return Model().Text(RowOf(keyword), column); }
};

// The signal came, already (while something else waited) or within the hang guard.
inline bool arrived(QSignalSpy& spy)
{
    return !spy.isEmpty() || spy.wait(HangGuard::LimitMs());
}

inline int MakePPCProject(const QString& name, const QStringList& keywords,
                          const QString& country = QStringLiteral("United States"))
{
    TPPCProject p(-1);
    p.SetName(name);
    p.SetGoogleLocation(country);
    for (const QString& k : keywords)
        p.AddKeyword(k);
    p.Save();
    return p.Id();
}

// The local server as Google: each keyword's page shows the ads of the
// domains chosen for it (none until chosen); a keyword can be given another
// answer (a refusal, an error).
//
// The pages belong to the server's handler, not to this object: a request a
// stopped check sent just before it ended may still reach a server thread
// after the test (and this object with it) has gone, on a busy machine.
class AdPages
{
public:
    explicit AdPages(FixtureServer& server, int delayMs = 0)
        : m_state(std::make_shared<State>())
    {
        m_state->DelayMs = delayMs;
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server.baseUrl());
        server.route("/search", [state = m_state](const RecordedRequest& r) {
            const QString keyword = QString::fromStdString(r.param("q"));
            std::lock_guard g(state->Lock);
            const auto special = state->Replies.find(keyword);
            if (special != state->Replies.end())
                return special->second;
            return Reply::html(Page(keyword, state->Ads[keyword])).withDelay(state->DelayMs);
        });
    }

    // From now on the keyword's page shows one ad of each domain, in order.
    void Show(const QString& keyword, const QStringList& domains)
    {
        std::lock_guard g(m_state->Lock);
        m_state->Ads[keyword] = domains;
        m_state->Replies.erase(keyword);
    }
    void Answer(const QString& keyword, const Reply& reply)
    {
        std::lock_guard g(m_state->Lock);
        m_state->Replies[keyword] = reply;
    }

private:
    static QString Fixture(const char* name)
    {
        QFile f(QStringLiteral(QV_FIXTURES_DIR "/ppc/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static std::string Page(const QString& keyword, const QStringList& domains)
    {
        static const QString page = Fixture("ads-page.html");
        static const QString item = Fixture("ad-item.html");
        QString list;
        for (int i = 0; i < domains.size(); ++i) {
            QString ad = item;
            ad.replace(QStringLiteral("{N}"), QString::number(i + 1));
            ad.replace(QStringLiteral("{TARGET}"), QStringLiteral("http://") + domains[i] + QStringLiteral("/offer"));
            ad.replace(QStringLiteral("{TITLE}"), QStringLiteral("Visit ") + domains[i]);
            ad.replace(QStringLiteral("{TEXT}"), QStringLiteral("Great deals on ") + keyword.toHtmlEscaped());
            ad.replace(QStringLiteral("{DISPLAY}"), domains[i]);
            list += ad;
        }
        QString text = page;
        text.replace(QStringLiteral("{KEYWORD}"), keyword.toHtmlEscaped());
        text.replace(QStringLiteral("{ADS}"), list);
        return text.toStdString();
    }

    struct State
    {
        int DelayMs = 0;
        std::mutex Lock;
        std::map<QString, QStringList> Ads;
        std::map<QString, Reply> Replies;
    };
    std::shared_ptr<State> m_state;
};
