#include "model/KeywordCleanUp.h"

#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"

namespace {

const QString kEmptyKeywordIds = QStringLiteral("SELECT id FROM keywords WHERE keyword='' OR keyword IS NULL");

// Every keyword but the first (lowest id) of the keywords equal after
// lower-casing: the copy kept is the one whose history is the oldest.
const QString kCaseCopyIds = QStringLiteral(
    "SELECT id FROM keywords WHERE id NOT IN (SELECT min(id) FROM keywords GROUP BY lower(keyword))");

// Result rows go before the keyword rows they hang on.
QList<TDbStatement> RowsOf(const QString& keywordIds)
{
    return {
        {QStringLiteral("DELETE FROM result_index WHERE kw_id IN (") + keywordIds + QLatin1Char(')'), {}},
        {QStringLiteral("DELETE FROM main_results WHERE kw_id IN (") + keywordIds + QLatin1Char(')'), {}},
    };
}

QList<TDbStatement> Script(bool withCaseCopies)
{
    QList<TDbStatement> script;
    if (withCaseCopies) {
        script << RowsOf(kCaseCopyIds);
        script << TDbStatement{QStringLiteral("DELETE FROM keywords WHERE id IN (") + kCaseCopyIds + QLatin1Char(')'),
                               {}};
    }
    script << RowsOf(kEmptyKeywordIds);
    script << TDbStatement{QStringLiteral("DELETE FROM result_index WHERE kw_id IN (SELECT kw_id FROM main_results "
                                          "WHERE kw_id NOT IN (SELECT id FROM keywords))"),
                           {}};
    script << TDbStatement{QStringLiteral("DELETE FROM main_results WHERE kw_id NOT IN (SELECT id FROM keywords)"),
                           {}};
    script << TDbStatement{QStringLiteral("DELETE FROM keywords WHERE keyword='' OR keyword IS NULL"), {}};
    return script;
}

// Whether there is anything to remove: most loads find nothing, and a look
// takes no write lock while a running update writes the file.
QString NeedQuery(bool withCaseCopies)
{
    QString sql = QStringLiteral("SELECT EXISTS (") + kEmptyKeywordIds
                  + QStringLiteral(") OR EXISTS (SELECT kw_id FROM main_results "
                                   "WHERE kw_id NOT IN (SELECT id FROM keywords))");
    if (withCaseCopies)
        sql += QStringLiteral(" OR EXISTS (") + kCaseCopyIds + QLatin1Char(')');
    return sql;
}

} // namespace

void CleanUpKeywords(TDBClass& db, bool withCaseCopies)
{
    static const QList<TDbStatement> plain = Script(false);
    static const QList<TDbStatement> folding = Script(true);
    static const QString plainNeed = NeedQuery(false);
    static const QString foldingNeed = NeedQuery(true);
    try {
        if (db.GetInteger(withCaseCopies ? foldingNeed : plainNeed) != 1)
            return;
        TDbTransaction transaction(db);
        db.ExecuteScript(withCaseCopies ? folding : plain);
        transaction.Commit();
    } catch (const TDbError&) {
        // Rolled back; the project still opens and the next load tries again.
    }
}
