#pragma once

// Shared ground of the lookup, page-analysis and page-task suites: a host
// resolver that answers from a table, every outside service of these
// families pointed at one fixture server (each under a path of its own), and
// the saved pages of tests/fixtures/<folder>/.

#include "FakeClock.h"
#include "FixtureServer.h"
#include "QtPrinters.h"

#include "engines/EngineAddresses.h"
#include "engines/keywords/KeywordDataService.h"
#include "engines/lookups/LookupAddresses.h"
#include "engines/lookups/THostResolver.h"
#include "util/ServiceAddresses.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <gtest/gtest.h>

#include <string>

// Answers from a table; unknown hosts do not resolve. Installs itself.
class FakeResolver : public THostResolver
{
public:
    FakeResolver() { THostResolver::setInstance(this); }
    ~FakeResolver() override { THostResolver::setInstance(nullptr); }

    void set(const QString& host, const QString& ip)
    {
        QMutexLocker l(&m_lock);
        m_table.insert(host, ip);
    }
    THostLookup Lookup(const QString& host) override
    {
        QMutexLocker l(&m_lock);
        m_asked.append(host);
        const QString ip = m_table.value(host);
        return {ip, ip.isEmpty() ? THostResolver::kNotFound : QString()};
    }
    QStringList asked() const
    {
        QMutexLocker l(&m_lock);
        return m_asked;
    }

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_table;
    QStringList m_asked;
};

// The paths under which each outside service is served.
namespace ServicePaths {
inline const std::string PageRank = "/tb";         // + "/search"
inline const std::string KeywordData = "/kd";      // + "/unixtime.php", "/v5.4/json.php"
inline const std::string ArchiveSite = "/archive"; // referer only
inline const std::string ArchiveListing = "/wa";   // + "/web/*/<host>"
inline const std::string Directory = "/dmoz";      // + "/search"
inline const std::string Google = "/g";            // + "/search"
inline const std::string YahooSearch = "/ys";      // + "/search..."
inline const std::string YahooApi = "/yapi";       // + "/SiteExplorerService/...", "/WebSearchService/..."
} // namespace ServicePaths

// Points every service of these families at `server` for the life of the
// object; the time page answers a fixed time unless a test routes it.
class ServiceOverrides
{
public:
    explicit ServiceOverrides(FixtureServer& server)
    {
        const auto at = [&server](const std::string& path) { return server.url(QString::fromStdString(path)); };
        ServiceAddresses::setOverride(LookupAddresses::PageRankHost.key, at(ServicePaths::PageRank));
        ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, at(ServicePaths::KeywordData));
        ServiceAddresses::setOverride(LookupAddresses::ArchiveSite.key, at(ServicePaths::ArchiveSite));
        ServiceAddresses::setOverride(LookupAddresses::ArchiveListing.key, at(ServicePaths::ArchiveListing));
        ServiceAddresses::setOverride(LookupAddresses::DirectoryHost.key, at(ServicePaths::Directory));
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, at(ServicePaths::Google));
        ServiceAddresses::setOverride(EngineAddresses::YahooSearchHost.key, at(ServicePaths::YahooSearch));
        ServiceAddresses::setOverride(EngineAddresses::YahooSiteExplorerHost.key, at(ServicePaths::YahooSearch));
        ServiceAddresses::setOverride(EngineAddresses::YahooInlinkApiHost.key, at(ServicePaths::YahooApi));
        ServiceAddresses::setOverride(EngineAddresses::YahooWebSearchApiHost.key, at(ServicePaths::YahooApi));
        server.serveText(ServicePaths::KeywordData + "/unixtime.php", "1768478400", "text/plain");
    }
    ~ServiceOverrides() { ServiceAddresses::clearOverrides(); }
};

inline QString FixtureFile(const QString& folder, const QString& name)
{
    QFile file(QStringLiteral(QV_FIXTURES_DIR "/") + folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << file.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

inline std::string FixtureFileBytes(const QString& folder, const QString& name)
{
    return FixtureFile(folder, name).toStdString();
}
