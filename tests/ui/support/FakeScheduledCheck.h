#pragma once

#include "base/PageInterfaces.h"
#include "schedule/TScheduledEvent.h"

#include <QStringList>

#include <functional>
#include <utility>

// A navigator's scheduled checks as a test sets them: the projects said to
// run, and a stop request kept until the test lets them end.
class FakeScheduledCheck : public IScheduledCheck
{
public:
    QStringList ran;
    QStringList running;
    int stopRequests = 0;
    std::function<void()> whenEnded;

    void RunScheduledCheck(TScheduledEvent& event) override { ran << event.Name; }
    QStringList RunningChecks() const override { return running; }
    void StopRunningChecks(const std::function<void()>& ended) override
    {
        ++stopRequests;
        if (running.isEmpty())
            ended();
        else
            whenEnded = ended;
    }
    void EndRuns()
    {
        running.clear();
        if (auto ended = std::exchange(whenEnded, {}))
            ended();
    }
};
