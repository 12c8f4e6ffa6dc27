// A race planted on purpose, run by hand in a ThreadSanitizer build to show
// that the hand-over of task signals (util/SignalHandOver.h) still lets the
// tool see races between a task thread and the window thread.
//
// The window thread reads a plain variable when the boss's first status
// arrives; the boss thread, once it sees a flag the window raises after that
// (a relaxed atomic, which orders nothing), sends a second status through the
// hand-over and then writes the variable. Nothing orders the read before the
// write: a hand-over that also ordered the window before later emissions
// (one lock that both sides take) would hide it. Every run must end with a
// data race report on g_planted and the tool's exit code, 66.

#include "tasks/TBoss.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int g_planted = 0;
std::atomic_bool g_windowHasRead{false};

class PlantedRaceBoss final : public TBoss
{
public:
    ~PlantedRaceBoss() override { Shutdown(); }

protected:
    void Execute() override
    {
        ReportStatus(QStringLiteral("first"), true);
        while (!g_windowHasRead.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReportStatus(QStringLiteral("second"), true);
        g_planted = 1; // the planted race, with the window's read
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PlantedRaceBoss boss;
    int seen = -1;
    QObject::connect(&boss, &TBoss::statusReported, &app, [&](const TBossStatus& status) {
        if (status.Text != QStringLiteral("first"))
            return;
        seen = g_planted;
        // Raised from a later event of the window thread, so that the window
        // has gone on delivering events between its read and the boss's write.
        QMetaObject::invokeMethod(
            &app, [] { g_windowHasRead.store(true, std::memory_order_relaxed); }, Qt::QueuedConnection);
    });
    QObject::connect(&boss, &TBoss::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    boss.Start();
    app.exec();
    boss.Wait();
    std::printf("The window thread read %d.\n", seen);
    return 0;
}
