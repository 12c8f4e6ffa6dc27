#pragma once

#include "model/TListChanges.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TDBClass;
class TdbProject;
struct TDbStatement;

// One recorded check: its text (CheckDateText) and its id in check_dates.
struct TSearchDate
{
    QString Text;
    int Id = 0;
};
using TSearchDates = QList<TSearchDate>;

// What a search-engine project and a pay-per-click project have in common:
// an id in its catalogue, a name, a Google location, a keyword list edited
// through pending changes, and the checks that have results. It owns the
// gateway to its catalogue and the connection to its own project file.
// Lives on the main thread; tasks open the file through connections of their own.
class TBaseProject
{
public:
    static inline const QString DefaultGoogleLocation = QStringLiteral("United States");

    explicit TBaseProject(int id);
    virtual ~TBaseProject();
    TBaseProject(const TBaseProject&) = delete;
    TBaseProject& operator=(const TBaseProject&) = delete;

    int Id() const { return m_id; }
    const QString& Name() const { return m_name; }
    // A different name marks the project modified.
    void SetName(const QString& name);
    const QString& GoogleLocation() const { return m_googleLocation; }
    // Does not mark the project modified.
    void SetGoogleLocation(const QString& location) { m_googleLocation = location; }
    bool Modified() const { return m_modified; }

    // The stored keywords, sorted without regard to case; a keyword is listed
    // once whatever its case.
    const QStringList& Keywords() const { return m_keywords; }
    const TListChanges& Changes() const { return m_changes; }
    // True when the keyword was added or its pending deletion withdrawn;
    // false when it is already a keyword (in any case) or already pending.
    bool AddKeyword(const QString& keyword);
    // Always true.
    bool DeleteKeyword(const QString& keyword);

    // Records a new check starting at `when`; its id.
    int AddCheckDate(const QDateTime& when);
    // Re-reads and returns the checks that have results, newest first. Empty
    // when they cannot be read.
    const TSearchDates& SearchDates();
    // The id of the latest other check; 0 when none.
    int GetPreviousCheckId(int checkId);

    // Removes the project from its catalogue and deletes its file. The object
    // must only be freed afterwards.
    virtual void Delete();
    // Fills the project from its files.
    virtual bool Load() = 0;

    TDBClass& Catalog() { return *m_catalog; }
    // Null until the project has an id.
    TdbProject* ProjectDatabase() const { return m_projectDatabase.get(); }

protected:
    void SetCatalog(std::unique_ptr<TDBClass> catalog);
    void SetProjectDatabase(std::unique_ptr<TdbProject> database);
    void SetId(int id) { m_id = id; }
    void SetModified(bool modified) { m_modified = modified; }
    // Loading sets these without marking anything.
    void SetNameDirect(const QString& name) { m_name = name; }
    void SetStoredKeywords(const QStringList& keywords);

    // Writes the pending keyword edits in one transaction: additions insert a
    // keywords row, deletions remove the keyword with its results. The lists
    // change only once the transaction has committed; a failure raises
    // TDbError and leaves the lists and the pending edits as they were.
    void SaveKeywords();
    // The statements of SaveKeywords, for a subclass that writes them in a
    // transaction of its own, and what it calls once that has committed.
    QList<TDbStatement> KeywordStatements() const;
    void KeywordsSaved();

    int KeywordIndex(const QString& keyword) const;

    // The project file; raises TDbError while the project has none yet.
    TDBClass& Db();

private:
    void InsertKeyword(const QString& keyword);

    std::unique_ptr<TDBClass> m_catalog;
    std::unique_ptr<TdbProject> m_projectDatabase;
    int m_id;
    QString m_name;
    QString m_googleLocation = DefaultGoogleLocation;
    QStringList m_keywords;
    TListChanges m_changes;
    TSearchDates m_searchDates;
    bool m_modified = false;
};
