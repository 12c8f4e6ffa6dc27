#pragma once

// A stand-in for the keyword-data service on the local fixture server: its
// time page under /kd/unixtime.php and its data page under /kd/v5.4/json.php,
// with the service's base address and token pointed at it.

#include "TaskTestClock.h"
#include "FixtureServer.h"
#include "QtPrinters.h"

#include "engines/keywords/KeywordDataService.h"
#include "engines/keywords/KeywordSourceAddresses.h"
#include "util/ServiceAddresses.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline constexpr char kTimePath[] = "/kd/unixtime.php";
inline constexpr char kDataPath[] = "/kd/v5.4/json.php";
inline constexpr char kTestToken[] = "test-token-4711";

// A KeywordServer answer: the pairs as the service writes them, with
// backslash-escaped quotes inside a JSON string.
inline std::string ServiceAnswer(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string inner;
    for (const auto& [keyword, figure] : pairs)
        inner += (inner.empty() ? "" : ",") + std::string("\\\"") + keyword + "\\\":" + figure;
    return "{\"status\":\"ok\",\"data\":\"{" + inner + "}\"}";
}

inline std::string KeywordFixture(const char* name)
{
    QFile file(QStringLiteral(QV_FIXTURES_DIR "/keywords/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll().toStdString();
}

class KeywordServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceAddresses::clearOverrides();
        ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, server.url(QStringLiteral("/kd")));
        ServiceAddresses::setOverride(KeywordDataAddresses::AccessToken.key, QString::fromLatin1(kTestToken));
        ServiceAddresses::setOverride(KeywordSourceAddresses::WordTrackerHost.key, server.url(QStringLiteral("/wt")));
        server.serveText(kTimePath, "1700000000", "text/plain");
    }
    void TearDown() override { ServiceAddresses::clearOverrides(); }

    void Answer(std::string body) { server.route(kDataPath, Reply::text(std::move(body))); }

    FixtureServer server;
    TaskTestClock clock;
};
