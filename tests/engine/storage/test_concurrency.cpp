#include "StorageTestSupport.h"

#include "OutsideWriter.h"
#include "ShortTimeouts.h"

#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbProject.h"
#include "storage/TdbSEProject.h"

#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using Concurrency = StorageTest;

// What one writer did, checked against the file afterwards.
struct WriterReport
{
    int resultRows = 0;
    int wrongIds = 0;
    QStringList errors;
    // The longest a write waited to start (its transaction or a lone
    // insert); printed for runs under load, never judged.
    qint64 longestWaitMs = 0;
};

// Times a write's start, keeping the longest.
class WaitClock
{
public:
    explicit WaitClock(WriterReport& report) : m_report(report) { m_clock.start(); }
    ~WaitClock() { m_report.longestWaitMs = qMax(m_report.longestWaitMs, m_clock.elapsed()); }

private:
    WriterReport& m_report;
    QElapsedTimer m_clock;
};

// A positions-update-like writer on its own connection: per keyword one
// transaction that looks addresses up or inserts them and writes result rows,
// and now and then a lone insert outside any transaction.
void writer(int projectId, int writerNo, int keywords, WriterReport& report, std::atomic_int& ready)
{
    // Where the writer was when an error stopped it.
    const char* step = "opening the project";
    try {
        TdbSEProject db(projectId);
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int k = 0; k < keywords; ++k) {
            const QString keyword = QStringLiteral("kw %1-%2").arg(writerNo).arg(k);
            step = "beginning a transaction";
            std::optional<WaitClock> waiting(report);
            TDbTransaction transaction(db);
            waiting.reset();
            step = "writing in the transaction";
            const int kwId = db.InsertValue(QStringLiteral("keywords"), QStringLiteral("keyword"), keyword,
                                            QStringLiteral("id"));
            // The id must be that of this connection's own row, whatever the other writer does.
            if (db.GetString(QStringLiteral("SELECT keyword FROM keywords WHERE id=:S0"), {kwId}) != keyword)
                ++report.wrongIds;
            for (int rank = 1; rank <= 10; ++rank) {
                // Shared addresses are looked up by both writers; own ones are new.
                const QString domain = QStringLiteral("site%1.example").arg(rank % 4);
                const QString url = QStringLiteral("site%1.example/w%2/k%3/r%4").arg(rank % 4).arg(writerNo).arg(k).arg(rank);
                const int domainId = db.DomainTable().FindOrInsert(domain);
                const int urlId = db.UrlTable().FindOrInsert(url);
                const int changed = db.Execute(
                    QStringLiteral("INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                                   "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)"),
                    {writerNo, kwId, domainId, urlId, rank, 0.9, 1});
                report.resultRows += changed;
            }
            step = "committing";
            transaction.Commit();
            step = "writing outside a transaction";
            // Outside a transaction the other writer can insert between this
            // insert and any later look at the table.
            const int mark = writerNo * 1000000 + k;
            waiting.emplace(report);
            const int markId = db.InsertValue(QStringLiteral("project_competition"), QStringLiteral("domain_id"), mark,
                                              QStringLiteral("id"));
            waiting.reset();
            if (db.GetInteger(QStringLiteral("SELECT domain_id FROM project_competition WHERE id=:S0"), {markId}) != mark)
                ++report.wrongIds;
            if (k % 5 == 0)
                report.resultRows += db.Execute(
                    QStringLiteral("INSERT into result_index (se_id,kw_id,rank,date_id) VALUES (:S0,:S1,0,2)"),
                    {writerNo, kwId});
        }
    } catch (const TDbError& e) {
        report.errors << QStringLiteral("%1: %2").arg(QLatin1String(step), e.Message());
        ready.fetch_add(2);
    }
}

} // namespace

TEST_F(Concurrency, TwoConnectionsWritingOneProjectLoseNothing)
{
    constexpr int kKeywords = 1500;
    { TdbSEProject create(1); }  // both writers find the file laid out
    StorageLogCapture capture;

    WriterReport reports[2];
    std::atomic_int ready{0};
    std::thread a(writer, 1, 0, kKeywords, std::ref(reports[0]), std::ref(ready));
    std::thread b(writer, 1, 1, kKeywords, std::ref(reports[1]), std::ref(ready));
    a.join();
    b.join();

    std::cout << "longest wait to start a write: " << reports[0].longestWaitMs << " ms and "
              << reports[1].longestWaitMs << " ms" << std::endl;
    const int expectedPerWriter = kKeywords * 10 + kKeywords / 5;
    TdbSEProject check(1);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(reports[w].errors, QStringList()) << w << ": " << reports[w].errors.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(reports[w].wrongIds, 0) << w;
        EXPECT_EQ(reports[w].resultRows, expectedPerWriter) << w;
        EXPECT_EQ(check.GetInteger(QStringLiteral("SELECT count(*) FROM result_index WHERE se_id=:S0"), {w}),
                  expectedPerWriter)
            << w;
        EXPECT_EQ(check.GetInteger(QStringLiteral("SELECT count(*) FROM keywords WHERE keyword LIKE :S0"),
                                   {QStringLiteral("kw %1-%").arg(w)}),
                  kKeywords);
    }
    EXPECT_EQ(check.GetInteger(QStringLiteral("SELECT count(*) FROM urls")), 2 * kKeywords * 10);
    // Every result row points at an address that exists.
    EXPECT_EQ(check.GetInteger(QStringLiteral("SELECT count(*) FROM result_index r LEFT JOIN urls u ON u.id=r.url_id "
                                              "WHERE r.rank>0 AND u.id IS NULL")),
              0);
    EXPECT_FALSE(capture.contains(QStringLiteral("locked"))) << capture.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(capture.contains(QStringLiteral("busy")));
    EXPECT_FALSE(readLogFile().contains(QStringLiteral("locked")));
}

namespace {

// Runs `work` and gives the message of the TDbError it raised, empty when none.
template <typename Work>
QString errorOf(Work&& work)
{
    try {
        work();
    } catch (const TDbError& e) {
        return e.Message();
    }
    return QString();
}

int keywordCount(TDBClass& db, const QString& keyword)
{
    return db.GetInteger(QStringLiteral("SELECT count(*) FROM keywords WHERE keyword=:S0"), {keyword});
}

void addKeyword(TDBClass& db, const QString& keyword)
{
    db.Execute(QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)"), {keyword});
}

} // namespace

// A writer that commits and at once begins again must not keep another
// writer of the program out for the whole busy timeout: the other's one
// transaction gets its turn once the transaction it found running ends.
TEST_F(Concurrency, AWriterCommittingInATightLoopLetsAnotherIn)
{
    { TdbSEProject create(1); }
    std::atomic_bool otherDone{false};
    std::atomic_bool loopEnded{false};
    std::atomic_int loopCommits{0};
    QString loopError;
    std::thread loop([&] {
        loopError = errorOf([&] {
            TdbSEProject db(1);
            // Nor does it pause after a commit to copy the journal back.
            db.Execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            for (int round = 0; !otherDone.load(); ++round) {
                TDbTransaction transaction(db);
                // Long enough that the file is free only for an instant between two.
                for (int i = 0; i < 400; ++i)
                    addKeyword(db, QStringLiteral("loop %1-%2").arg(round).arg(i));
                transaction.Commit();
                loopCommits.fetch_add(1);
            }
        });
        loopEnded = true;
    });

    TdbSEProject other(1);
    while (loopCommits.load() < 3 && !loopEnded.load())
        std::this_thread::yield();
    const QString otherError = errorOf([&] {
        TDbTransaction transaction(other);
        addKeyword(other, QStringLiteral("let in"));
        transaction.Commit();
    });
    otherDone = true;
    loop.join();

    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(loopError.isEmpty()) << loopError.toStdString();
    EXPECT_EQ(keywordCount(other, QStringLiteral("let in")), 1);
}

// Two connections of one thread on one file: while the first holds a write
// transaction the second may read, and a write of the second is refused at
// once with the reason instead of waiting for a lock its own thread holds.
// Nested transactions of the first take no second turn.
TEST_F(Concurrency, OneThreadsSecondConnectionReadsButCannotWaitForItsOwnWrite)
{
    TdbSEProject first(1);
    TdbSEProject second(1);
    addKeyword(first, QStringLiteral("before"));
    StorageLogCapture capture;
    {
        TDbTransaction outer(first);
        addKeyword(first, QStringLiteral("outer"));
        {
            TDbTransaction nested(first);
            addKeyword(first, QStringLiteral("nested"));
            nested.Commit();
        }
        EXPECT_EQ(keywordCount(second, QStringLiteral("before")), 1);
        EXPECT_EQ(keywordCount(second, QStringLiteral("outer")), 0);  // not committed yet

        const QString refused = errorOf([&] { TDbTransaction t(second); });
        EXPECT_TRUE(refused.contains(QStringLiteral("would wait for itself"))) << refused.toStdString();
        addKeyword(second, QStringLiteral("lone"));  // logged, not raised
        EXPECT_TRUE(capture.contains(QStringLiteral("would wait for itself")));
        outer.Commit();
    }
    // Once the first is done the second writes as usual.
    addKeyword(second, QStringLiteral("after"));
    for (const char* keyword : {"outer", "nested", "after"})
        EXPECT_EQ(keywordCount(second, QLatin1String(keyword)), 1) << keyword;
    EXPECT_EQ(keywordCount(second, QStringLiteral("lone")), 0);
}

// A transaction that reads and then writes while another writer waits: the
// write lock is taken when the transaction begins, so the read's snapshot
// can never be outdated by the time the write comes (SQLite would refuse
// such a write at once, without waiting).
TEST_F(Concurrency, ATransactionThatReadsThenWritesIsNeverOutdatedByAnotherWriter)
{
    TdbSEProject reader(1);
    QString otherError;
    std::thread other;
    {
        TDbTransaction transaction(reader);
        const int before = reader.GetInteger(QStringLiteral("SELECT count(*) FROM keywords"));
        other = std::thread([&] {
            otherError = errorOf([] {
                TdbSEProject db(1);
                TDbTransaction t(db);
                addKeyword(db, QStringLiteral("other"));
                t.Commit();
            });
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // give the other a chance to try
        reader.Execute(QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)"), {QStringLiteral("reader")});
        EXPECT_EQ(reader.GetInteger(QStringLiteral("SELECT count(*) FROM keywords")), before + 1);
        transaction.Commit();
    }
    other.join();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(keywordCount(reader, QStringLiteral("reader")), 1);
    EXPECT_EQ(keywordCount(reader, QStringLiteral("other")), 1);
}

// Connections opening, all at once, a file that still has a rollback journal
// (one from before the write-ahead journal): each switches the journal on
// open, which takes the file for itself; SQLite refuses one of two
// connections switching at once without waiting. All of them open.
TEST_F(Concurrency, ConnectionsOpeningAFileThatSwitchesItsJournalAllOpen)
{
    constexpr int kConnections = 6;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        {
            TdbSEProject db(1);
            ASSERT_EQ(db.GetString(QStringLiteral("PRAGMA journal_mode=DELETE")), QStringLiteral("delete"));
        }
        std::atomic_int ready{0};
        QStringList errors[kConnections];
        std::vector<std::thread> threads;
        for (int c = 0; c < kConnections; ++c) {
            threads.emplace_back([&, c] {
                ready.fetch_add(1);
                while (ready.load() < kConnections)
                    std::this_thread::yield();
                const QString error = errorOf([&] {
                    TdbSEProject db(1);
                    addKeyword(db, QStringLiteral("round %1 connection %2").arg(round).arg(c));
                });
                if (!error.isEmpty())
                    errors[c] << error;
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (int c = 0; c < kConnections; ++c)
            ASSERT_EQ(errors[c].join(QLatin1Char('\n')).toStdString(), "") << "round " << round << ", connection " << c;
    }
    TdbSEProject check(1);
    EXPECT_EQ(check.GetInteger(QStringLiteral("SELECT count(*) FROM keywords WHERE keyword LIKE 'round %'")),
              kConnections * kRounds);
}

// A write that waited out the busy timeout names who held the file: another
// process (here a connection that is none of the program's), or the other
// connections of this program, which take turns among themselves. Each case
// has a file of its own, and all are waited out side by side, under a busy
// timeout shortened for the test: every lock here is held until the waits
// have failed, so its length decides nothing but the test's.
TEST_F(Concurrency, AWriteThatWaitedInVainNamesWhoHeldTheFile)
{
    const ShortBusyTimeout busyTimeout(500);
    for (int id : {1, 2, 3})
        TdbSEProject(id).Execute(QStringLiteral("SELECT 1"));
    const QString outsideFile = QDir::toNativeSeparators(TdbProject::FileName(true, 1));
    const QString behindFile = QDir::toNativeSeparators(TdbProject::FileName(true, 2));
    const QString insideFile = QDir::toNativeSeparators(TdbProject::FileName(true, 3));
    OutsideWriter outside(TdbProject::FileName(true, 1));
    OutsideWriter outsideOfBehind(TdbProject::FileName(true, 2));

    // Another process holds the file.
    QString outsideError;
    std::thread outsideCase([&] {
        TdbSEProject db(1);
        outsideError = errorOf([&] { TDbTransaction t(db); });
    });

    // A writer of this program waits for another process through a turn of
    // writes, two at least, until the one behind it has waited for its turn
    // in vain.
    std::atomic_bool waiting{false};
    std::atomic_bool behindDone{false};
    std::thread ahead([&] {
        TdbSEProject db(2);
        db.Execute(QStringLiteral("BEGIN"));
        // A write the other process does not stand in the way of takes this
        // writer's turn, which its transaction keeps.
        db.Execute(QStringLiteral("CREATE TEMP TABLE turn (x)"));
        waiting = true;
        // Each refused write is logged, not raised.
        do {
            addKeyword(db, QStringLiteral("a"));
            addKeyword(db, QStringLiteral("b"));
        } while (!behindDone.load());
        db.Execute(QStringLiteral("ROLLBACK"));
    });
    QString behindError;
    std::thread behind([&] {
        TdbSEProject db(2);
        while (!waiting.load())
            std::this_thread::yield();
        behindError = errorOf([&] { TDbTransaction t(db); });
        behindDone = true;
    });

    // Another connection of this program holds its turn.
    std::atomic_bool holding{false};
    std::atomic_bool done{false};
    std::thread holder([&] {
        TdbSEProject db(3);
        TDbTransaction t(db);
        addKeyword(db, QStringLiteral("held"));
        holding = true;
        while (!done.load())
            std::this_thread::yield();
    });
    while (!holding.load())
        std::this_thread::yield();
    QString insideError;
    {
        TdbSEProject db(3);
        insideError = errorOf([&] { TDbTransaction t(db); });
    }
    done = true;
    holder.join();
    outsideCase.join();
    ahead.join();
    behind.join();

    EXPECT_EQ(outsideError,
              QStringLiteral("database is locked: another process holds \"%1\" (SQLite code 5)").arg(outsideFile));
    EXPECT_EQ(behindError, QStringLiteral("database is locked: another process held \"%1\" while this program's "
                                          "writers waited for it for 500 ms")
                               .arg(behindFile));
    EXPECT_EQ(insideError, QStringLiteral("database is locked: other connections of this program kept writing to "
                                          "\"%1\" for 500 ms")
                               .arg(insideFile));
}
