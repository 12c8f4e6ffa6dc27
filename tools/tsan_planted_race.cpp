// Races planted on purpose, run by hand in a ThreadSanitizer build to show
// that the hand-over of task signals (util/SignalHandOver.h) and the
// suppressions file still let the tool see races between a task thread and
// the window thread, also where Qt Core makes one side of them, and between
// two task threads whose emissions post nothing.
//
// Usage: tsan_planted_race [int|buffer|reserve|append|unheard|direct]
// (int when none given)
//   int      the window reads a plain int that the boss then writes;
//   buffer   the window builds a QByteArray from a plain buffer (Qt Core
//            copies it) that the boss then writes;
//   reserve  the window reads a QByteArray that the boss then grows with
//            reserve (Qt Core reallocates it and frees the old block);
//   append   a slot copies a QString member that the boss then grows with
//            append (Qt Core reallocates it under the copy's reference count);
//   unheard  one task writes a plain int and then sends a status nobody
//            listens to; another sends one after it and then reads the int;
//   direct   as unheard, but each status reaches a slot connected directly,
//            which runs on the sending task's thread and posts nothing.
//
// The first four have the same shape. The boss sets the data up before its
// first status, which the hand-over orders before the window's read. The
// window reads when that status arrives; the boss, once it sees a flag the
// window raises after that (a relaxed atomic, which orders nothing), sends a
// second status through the hand-over and then writes. Nothing orders the
// read before the write: a hand-over that also ordered the window before
// later emissions (one lock that both sides take), or a suppression that
// ignored what Qt Core does, would hide it.
//
// In the last two, the second task sends only once the first's emission is
// over (the same relaxed flag). Neither emission posts an event, so Qt takes
// no lock for them: a hand-over that ordered the two tasks' emissions anyway
// (the posting lock taken around every emission) would hide the race.
//
// Every run must end with a data race report that names the planted
// accesses (the Planted<Race>Read and Planted<Race>Write functions below)
// and the tool's exit code, 66. Where the hand-over cannot read Qt's
// connection lists and takes the posting lock around every emission (see
// util/SignalHandOver.h), unheard and direct are the two it hides.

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
int g_betweenTasks = 0;
std::atomic_bool g_flag{false};

void WaitForFlag()
{
    while (!g_flag.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class PlantedRaceBoss;

// A race between the window (the read) and a task (the write).
struct WindowRace
{
    const char* Name;
    void (*Prepare)(PlantedRaceBoss& boss);   // on the boss thread, before the first status
    int (*Read)(const PlantedRaceBoss& boss); // on the window thread
    void (*Write)(PlantedRaceBoss& boss);     // on the boss thread, after the window's read
};

class PlantedRaceBoss final : public TBoss
{
public:
    explicit PlantedRaceBoss(const WindowRace& race)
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
        WaitForFlag();
        ReportStatus(QStringLiteral("second"), true);
        m_race.Write(*this); // the planted race, with the window's read
    }

private:
    const WindowRace& m_race;
};

// Kept out of line so that each report names its race.
[[gnu::noinline]] int PlantedIntRead(const PlantedRaceBoss&)
{
    return g_planted;
}
[[gnu::noinline]] void PlantedIntWrite(PlantedRaceBoss&)
{
    g_planted = 1;
}
[[gnu::noinline]] int PlantedBufferRead(const PlantedRaceBoss&)
{
    return static_cast<int>(QByteArray(g_buffer, sizeof g_buffer).indexOf('\0'));
}
[[gnu::noinline]] void PlantedBufferWrite(PlantedRaceBoss&)
{
    g_buffer[0] = 'F';
}
[[gnu::noinline]] int PlantedReserveRead(const PlantedRaceBoss&)
{
    return static_cast<int>(g_bytes.at(0));
}
[[gnu::noinline]] void PlantedReserveWrite(PlantedRaceBoss&)
{
    g_bytes.reserve(4096);
}
[[gnu::noinline]] int PlantedAppendRead(const PlantedRaceBoss& boss)
{
    const QString copy = boss.Text;
    return static_cast<int>(copy.size());
}
[[gnu::noinline]] void PlantedAppendWrite(PlantedRaceBoss& boss)
{
    boss.Text.append(QString(256, u'y'));
}

void PrepareNothing(PlantedRaceBoss&)
{
}

const WindowRace kWindowRaces[] = {
    {"int", PrepareNothing, PlantedIntRead, PlantedIntWrite},
    {"buffer", PrepareNothing, PlantedBufferRead, PlantedBufferWrite},
    {"reserve", [](PlantedRaceBoss&) { g_bytes = QByteArray(16, 'x'); }, PlantedReserveRead, PlantedReserveWrite},
    {"append", [](PlantedRaceBoss& boss) { boss.Text = QString(8, u'x'); }, PlantedAppendRead, PlantedAppendWrite},
};

// A race between two tasks whose statuses post nothing: the first writes
// before its status, the second reads after its own.
struct TaskRace
{
    const char* Name;
    bool DirectSlot; // each status reaches a directly connected slot, else nobody
    void (*Write)();
    int (*Read)();
};

[[gnu::noinline]] void PlantedUnheardWrite()
{
    g_betweenTasks = 1;
}
[[gnu::noinline]] int PlantedUnheardRead()
{
    return g_betweenTasks;
}
[[gnu::noinline]] void PlantedDirectWrite()
{
    g_betweenTasks = 1;
}
[[gnu::noinline]] int PlantedDirectRead()
{
    return g_betweenTasks;
}

const TaskRace kTaskRaces[] = {
    {"unheard", false, PlantedUnheardWrite, PlantedUnheardRead},
    {"direct", true, PlantedDirectWrite, PlantedDirectRead},
};

class TaskRaceBoss final : public TBoss
{
public:
    TaskRaceBoss(const TaskRace& race, bool writes)
        : m_race(race)
        , m_writes(writes)
    {
    }
    ~TaskRaceBoss() override { Shutdown(); }

    int Seen = -1;

protected:
    void Execute() override
    {
        if (m_writes) {
            m_race.Write(); // the planted race, with the other task's read
            ReportStatus(QStringLiteral("written"), true);
            g_flag.store(true, std::memory_order_relaxed);
            return;
        }
        WaitForFlag();
        ReportStatus(QStringLiteral("reading"), true);
        Seen = m_race.Read();
    }

private:
    const TaskRace& m_race;
    bool m_writes;
};

thread_local int t_slotCalls = 0;

int RunWindowRace(QCoreApplication& app, const WindowRace& race)
{
    PlantedRaceBoss boss(race);
    int seen = -1;
    QObject::connect(&boss, &TBoss::statusReported, &app, [&](const TBossStatus& status) {
        if (status.Text != QStringLiteral("first"))
            return;
        seen = race.Read(boss);
        // Raised from a later event of the window thread, so that the window
        // has gone on delivering events between its read and the boss's write.
        // Posted as the program's own code posts to its own thread.
        PostToOwnThread([&] {
            QMetaObject::invokeMethod(
                &app, [] { g_flag.store(true, std::memory_order_relaxed); }, Qt::QueuedConnection);
        });
    });
    QObject::connect(&boss, &TBoss::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    boss.Start();
    app.exec();
    boss.Wait();
    return seen;
}

int RunTaskRace(QCoreApplication& app, const TaskRace& race)
{
    TaskRaceBoss writer(race, true);
    TaskRaceBoss reader(race, false);
    int running = 2;
    for (TaskRaceBoss* boss : {&writer, &reader}) {
        if (race.DirectSlot) {
            // Runs on the sending task's thread; it allocates and frees, as
            // a slot that looks at the status would.
            QObject::connect(
                boss, &TBoss::statusReported, boss,
                [](const TBossStatus& status) { t_slotCalls += (status.Text + QStringLiteral(" seen")).size(); },
                Qt::DirectConnection);
        }
        QObject::connect(boss, &TBoss::finished, &app, [&] {
            if (--running == 0)
                QCoreApplication::quit();
        });
    }
    writer.Start();
    reader.Start();
    app.exec();
    writer.Wait();
    reader.Wait();
    return reader.Seen;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : kWindowRaces[0].Name;
    for (const WindowRace& race : kWindowRaces) {
        if (std::strcmp(race.Name, name) == 0) {
            std::printf("The window thread read %d (%s).\n", RunWindowRace(app, race), race.Name);
            return 0;
        }
    }
    for (const TaskRace& race : kTaskRaces) {
        if (std::strcmp(race.Name, name) == 0) {
            std::printf("The second task read %d (%s).\n", RunTaskRace(app, race), race.Name);
            return 0;
        }
    }
    std::fprintf(stderr, "usage: tsan_planted_race [int|buffer|reserve|append|unheard|direct]\n");
    return 2;
}
