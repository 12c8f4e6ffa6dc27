#include "StorageTestSupport.h"

#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"

#include <QSet>

#include <atomic>
#include <thread>

namespace {

using Concurrency = StorageTest;

// What one writer did, checked against the file afterwards.
struct WriterReport
{
    int resultRows = 0;
    int wrongIds = 0;
    QStringList errors;
};

// A positions-update-like writer on its own connection: per keyword one
// transaction that looks addresses up or inserts them and writes result rows,
// and now and then a lone insert outside any transaction.
void writer(int projectId, int writerNo, int keywords, WriterReport& report, std::atomic_int& ready)
{
    try {
        TdbSEProject db(projectId);
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int k = 0; k < keywords; ++k) {
            const QString keyword = QStringLiteral("kw %1-%2").arg(writerNo).arg(k);
            TDbTransaction transaction(db);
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
            transaction.Commit();
            // Outside a transaction the other writer can insert between this
            // insert and any later look at the table.
            const int mark = writerNo * 1000000 + k;
            const int markId = db.InsertValue(QStringLiteral("project_competition"), QStringLiteral("domain_id"), mark,
                                              QStringLiteral("id"));
            if (db.GetInteger(QStringLiteral("SELECT domain_id FROM project_competition WHERE id=:S0"), {markId}) != mark)
                ++report.wrongIds;
            if (k % 5 == 0)
                report.resultRows += db.Execute(
                    QStringLiteral("INSERT into result_index (se_id,kw_id,rank,date_id) VALUES (:S0,:S1,0,2)"),
                    {writerNo, kwId});
        }
    } catch (const TDbError& e) {
        report.errors << e.Message();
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

    const int expectedPerWriter = kKeywords * 10 + kKeywords / 5;
    TdbSEProject check(1);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(reports[w].errors, QStringList()) << w;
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
    EXPECT_FALSE(capture.contains(QStringLiteral("locked")));
    EXPECT_FALSE(capture.contains(QStringLiteral("busy")));
    EXPECT_FALSE(readLogFile().contains(QStringLiteral("locked")));
}
