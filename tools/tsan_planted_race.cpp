// Races planted on purpose, run by hand in a ThreadSanitizer build to show
// that the hand-over of task signals (util/SignalHandOver.h) and the
// suppressions file still let the tool see races between a task thread and
// the window thread, also where Qt Core makes one side of them.
//
// Usage: tsan_planted_race [int|buffer|reserve|append] (int when none given)
//   int      the window reads a plain int that the boss then writes;
//   buffer   the window builds a QByteArray from a plain buffer (Qt Core
//            copies it) that the boss then writes;
//   reserve  the window reads a QByteArray that the boss then grows with
//            reserve (Qt Core reallocates it and frees the old block);
//   append   a slot copies a QString member that the boss then grows with
//            append (Qt Core reallocates it under the copy's reference count).
//
// Each race has the same shape. The boss sets the data up before its first
// status, which the hand-over orders before the window's read. The window
// reads when that status arrives; the boss, once it sees a flag the window
// raises after that (a relaxed atomic, which orders nothing), sends a second
// status through the hand-over and then writes. Nothing orders the read
// before the write: a hand-over that also ordered the window before later
// emissions (one lock that both sides take), or a suppression that ignored
// what Qt Core does, would hide it. Every run must end with a data race
// report and the tool's exit code, 66.

#include "tasks/TBoss.h"
#include "util/SignalHandOver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int g_planted = 0;
char g_buffer[64] = "first";
QByteArray g_bytes;
std::atomic_bool g_windowHasRead{false};

class PlantedRaceBoss;

struct PlantedRace
{
    const char* Name;
    void (*Prepare)(PlantedRaceBoss& boss);   // on the boss thread, before the first status
    int (*Read)(const PlantedRaceBoss& boss); // on the window thread
    void (*Write)(PlantedRaceBoss& boss);     // on the boss thread, after the window's read
};

class PlantedRaceBoss final : public TBoss
{
public:
    explicit PlantedRaceBoss(const PlantedRace& race)
        : m_race(race)
    {
    }
    ~PlantedRaceBoss() override { Shutdown(); }

    QString Text;

protected:
    void Execute() override
    {
        m_race.Prepare(*this);
        ReportStatus(QStringLiteral("first"), true);
        while (!g_windowHasRead.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReportStatus(QStringLiteral("second"), true);
        m_race.Write(*this); // the planted race, with the window's read
    }

private:
    const PlantedRace& m_race;
};

void PrepareNothing(PlantedRaceBoss&)
{
}

const PlantedRace kRaces[] = {
    {"int", PrepareNothing, [](const PlantedRaceBoss&) { return g_planted; }, [](PlantedRaceBoss&) { g_planted = 1; }},
    {"buffer", PrepareNothing,
     [](const PlantedRaceBoss&) { return static_cast<int>(QByteArray(g_buffer, sizeof g_buffer).indexOf('\0')); },
     [](PlantedRaceBoss&) { g_buffer[0] = 'F'; }},
    {"reserve", [](PlantedRaceBoss&) { g_bytes = QByteArray(16, 'x'); },
     [](const PlantedRaceBoss&) { return static_cast<int>(g_bytes.at(0)); },
     [](PlantedRaceBoss&) { g_bytes.reserve(4096); }},
    {"append", [](PlantedRaceBoss& boss) { boss.Text = QString(8, u'x'); },
     [](const PlantedRaceBoss& boss) {
         const QString copy = boss.Text;
         return static_cast<int>(copy.size());
     },
     [](PlantedRaceBoss& boss) { boss.Text.append(QString(256, u'y')); }},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : kRaces[0].Name;
    const PlantedRace* race = nullptr;
    for (const PlantedRace& candidate : kRaces) {
        if (std::strcmp(candidate.Name, name) == 0)
            race = &candidate;
    }
    if (!race) {
        std::fprintf(stderr, "usage: tsan_planted_race [int|buffer|reserve|append]\n");
        return 2;
    }

    PlantedRaceBoss boss(*race);
    int seen = -1;
    QObject::connect(&boss, &TBoss::statusReported, &app, [&](const TBossStatus& status) {
        if (status.Text != QStringLiteral("first"))
            return;
        seen = race->Read(boss);
        // Raised from a later event of the window thread, so that the window
        // has gone on delivering events between its read and the boss's write.
        // Posted as the program's own code posts to its own thread.
        PostToOwnThread([&] {
            QMetaObject::invokeMethod(
                &app, [] { g_windowHasRead.store(true, std::memory_order_relaxed); }, Qt::QueuedConnection);
        });
    });
    QObject::connect(&boss, &TBoss::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    boss.Start();
    app.exec();
    boss.Wait();
    std::printf("The window thread read %d (%s).\n", seen, race->Name);
    return 0;
}
