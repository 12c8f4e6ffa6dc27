#pragma once

// Shared pieces of the HTTP client tests: a fake clock that also records the
// ranges of its random draws, and log helpers.
//
// These tests read the server's record by position: a client runs on the
// test's thread and sends a request (a redirect, a retry, the next call) only
// once the one before has answered, so the record keeps the client's order.
#include "FakeClock.h"
#include "FixtureServer.h"
#include "net/TWebStuff.h"

#include <QMutex>
#include <QStringList>

#include <utility>
#include <vector>

class RecordingClock : public FakeClock
{
public:
    int randomInt(int low, int high) override
    {
        {
            QMutexLocker l(&m_drawLock);
            m_draws.emplace_back(low, high);
        }
        return FakeClock::randomInt(low, high);
    }
    std::vector<std::pair<int, int>> draws() const
    {
        QMutexLocker l(&m_drawLock);
        return m_draws;
    }

private:
    mutable QMutex m_drawLock;
    std::vector<std::pair<int, int>> m_draws;
};

inline QStringList linesStartingWith(const QStringList& log, const QString& prefix)
{
    QStringList out;
    for (const QString& line : log)
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

inline bool logMentions(const QStringList& log, const QString& text)
{
    for (const QString& line : log)
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

inline std::vector<std::string> pathsOf(const std::vector<RecordedRequest>& requests)
{
    std::vector<std::string> paths;
    for (const auto& r : requests)
        paths.push_back(r.path);
    return paths;
}
