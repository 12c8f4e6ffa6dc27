/*
 * Holds a project's keywords and checks in memory and carries changes to its database file.
 * Keyword edits wait in m_changes; SaveKeywords turns them into statements, runs those in one
 * transaction and only after the commit lets KeywordsSaved bring m_keywords up to date. m_keywords
 * is kept sorted without regard to case and free of case copies, which its binary searches rely
 * on, whereas the pending lists tell case apart.
 */
#include "model/TBaseProject.h"

#include "model/ProjectDateText.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbProject.h"

#include <QFile>

#include <algorithm>

namespace {

// The sort and both binary searches on m_keywords share this order; if one of them used another,
// stored keywords would be missed.
bool lessNoCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

TBaseProject::TBaseProject(int id)
    : m_id(id)
{
}

TBaseProject::~TBaseProject() = default;

void TBaseProject::SetCatalog(std::unique_ptr<TDBClass> catalog)
{
    m_catalog = std::move(catalog);
}

void TBaseProject::SetProjectDatabase(std::unique_ptr<TdbProject> database)
{
    m_projectDatabase = std::move(database);
}

void TBaseProject::SetName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        m_modified = true;
    }
}

int TBaseProject::KeywordIndex(const QString& keyword) const
{
    const auto it = std::lower_bound(m_keywords.begin(), m_keywords.end(), keyword, lessNoCase);
    // lower_bound stops at the first keyword not less than the text, which may be a different one
    // or the end, so equality is tested separately.
    if (it != m_keywords.end() && it->compare(keyword, Qt::CaseInsensitive) == 0)
        return static_cast<int>(it - m_keywords.begin());
    return -1;
}

// Keeps the sort order by inserting at the position found. A keyword already listed in another
// case keeps its present spelling.
void TBaseProject::InsertKeyword(const QString& keyword)
{
    const auto it = std::lower_bound(m_keywords.begin(), m_keywords.end(), keyword, lessNoCase);
    if (it != m_keywords.end() && it->compare(keyword, Qt::CaseInsensitive) == 0)
        return;
    m_keywords.insert(it, keyword);
}

void TBaseProject::SetStoredKeywords(const QStringList& keywords)
{
    // One sort rather than an insertion per keyword: a search-engine project
    // reads them in descending order, so every insertion would shift the whole
    // list. The sort is stable, so of texts that differ only in case the first
    // is kept.
    m_keywords = keywords;
    std::stable_sort(m_keywords.begin(), m_keywords.end(), lessNoCase);
    const auto sameNoCase = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // unique only joins neighbours, so it depends on the sort above: "Pear, Apple, apple" becomes
    // "Apple, apple, Pear" and then "Apple, Pear".
    m_keywords.erase(std::unique(m_keywords.begin(), m_keywords.end(), sameNoCase), m_keywords.end());
}

bool TBaseProject::AddKeyword(const QString& keyword)
{
    const bool stored = KeywordIndex(keyword) >= 0;
    // Adding back a stored keyword whose deletion is pending just withdraws that deletion, so its
    // row and results survive the next save.
    if (stored && TListChanges::Find(m_changes.getDeleted(), keyword) >= 0) {
        m_changes.UndoDelete(keyword);
    } else if (stored || TListChanges::Find(m_changes.getAdded(), keyword) >= 0) {
        return false;
    } else {
        m_changes.Add(keyword);
    }
    m_modified = true;
    return true;
}

bool TBaseProject::DeleteKeyword(const QString& keyword)
{
    m_changes.Delete(keyword);
    // Withdrawing an addition that was never stored does not set the flag by itself.
    if (KeywordIndex(keyword) >= 0)
        m_modified = true;
    return true;
}

QList<TDbStatement> TBaseProject::KeywordStatements() const
{
    QList<TDbStatement> script;
    for (const QString& k : m_changes.getAdded())
        script.append({QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)"), {k}});
    for (const QString& k : m_changes.getDeleted()) {
        // The keyword's history goes with it, in the same transaction, so no
        // result row is ever left without its keyword.
        script.append({QStringLiteral("DELETE FROM result_index WHERE kw_id IN "
                                      "(SELECT id FROM keywords WHERE keyword=:S0)"),
                       {k}});
        script.append({QStringLiteral("DELETE FROM main_results WHERE kw_id IN "
                                      "(SELECT id FROM keywords WHERE keyword=:S0)"),
                       {k}});
        // Must come last of the three: the two statements above look up the keyword's id through
        // this row.
        script.append({QStringLiteral("DELETE FROM keywords WHERE keyword=:S0"), {k}});
    }
    return script;
}

void TBaseProject::KeywordsSaved()
{
    for (const QString& k : m_changes.getAdded())
        InsertKeyword(k);
    for (const QString& k : m_changes.getDeleted()) {
        const int i = m_keywords.indexOf(k);
        if (i >= 0)
            m_keywords.removeAt(i);
    }
    // Cleared last, because both loops above read the pending lists.
    m_changes.Clear();
}

TDBClass& TBaseProject::Db()
{
    if (!m_projectDatabase)
        throw TDbError(QStringLiteral("The project has no database file yet"));
    return *m_projectDatabase;
}

void TBaseProject::SaveKeywords()
{
    // Returning before Db() is called lets a project without a file save an empty set of edits
    // without raising.
    if (m_changes.IsEmpty())
        return;
    TDBClass& db = Db();
    TDbTransaction transaction(db);
    db.ExecuteScript(KeywordStatements());
    transaction.Commit();
    KeywordsSaved();
}

int TBaseProject::AddCheckDate(const QDateTime& when)
{
    if (!m_projectDatabase)
        return TDBClass::MissingInt;
    const int id = m_projectDatabase->InsertValue(QStringLiteral("check_dates"), QStringLiteral("[datetime]"),
                                                  when, QStringLiteral("id"));
    // The new check is listed at once, even if it has no results yet. The next SearchDates call
    // rebuilds the list from the file and leaves it out while that is still so.
    if (id != TDBClass::MissingInt)
        m_searchDates.append({CheckDateText(when), id});
    return id;
}

const TSearchDates& TBaseProject::SearchDates()
{
    // The caller gets a reference to this member, so each call also changes what an earlier caller
    // still holds.
    m_searchDates.clear();
    if (!m_projectDatabase)
        return m_searchDates;
    try {
        const TDbResults rows = m_projectDatabase->GetRows(
            QStringLiteral("SELECT id,[datetime] FROM check_dates WHERE id IN "
                           "(SELECT DISTINCT date_id FROM result_index) ORDER BY id DESC"));
        for (const TDbResult& row : rows.Rows) {
            const QVariant when = FieldByNameDef(row, QStringLiteral("datetime"), QVariant());
            m_searchDates.append({CheckDateText(when.toDateTime()),
                                  FieldByNameDef(row, QStringLiteral("id"), 0).toInt()});
        }
    } catch (const TDbError&) {
        // A failure halfway through would otherwise leave a partial list that looks complete.
        m_searchDates.clear();
    }
    return m_searchDates;
}

// Picks by date among all checks but the given one, not just those before it. With checks 3, 5 and
// 7 in date order, 7 gives 5, but 3 gives 7. No file and no other check both give 0.
int TBaseProject::GetPreviousCheckId(int checkId)
{
    if (!m_projectDatabase)
        return 0;
    const int id = m_projectDatabase->GetInteger(
        QStringLiteral("SELECT id FROM check_dates WHERE id<>:S0 ORDER BY [datetime] DESC LIMIT 1"), {checkId});
    return id == TDBClass::MissingInt ? 0 : id;
}

void TBaseProject::Delete()
{
    if (m_catalog)
        m_catalog->Execute(QStringLiteral("DELETE FROM projects WHERE id=:S0"), {m_id});
    if (m_projectDatabase) {
        // The name is read while the connection still exists, and the connection is released
        // before the files are removed, since Windows, for one, refuses to delete a file that is
        // held open.
        const QString file = m_projectDatabase->Connection().FileName();
        m_projectDatabase.reset();
        // The journal files of the write-ahead log go with the database.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            // The journal files may be absent, as SQLite normally removes them when the last
            // connection closes.
            if (QFile::exists(file + suffix))
                QFile::remove(file + suffix);
        }
    }
}
