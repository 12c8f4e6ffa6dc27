/*
 * Opens, loads and saves a pay-per-click project held in two places: a row in the shared
 * catalogue, and a database of its own for keywords and results. An existing id opens that
 * database and loads at once: catalogue row, then clean-up, then keywords. Save() gives a new
 * project its catalogue row first, because the id from that row selects the database its keywords
 * go into. KResults() and the base class's stored keywords are filled from the same rows, so they
 * agree in order.
 */
#include "model/ppc/TPPCProject.h"

#include "model/KeywordCleanUp.h"
#include "model/ProjectDateText.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbResult.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbPPCProject.h"
#include "storage/TdbPPCProjects.h"

namespace {

// Every keyword with its latest figures; a keyword with more than one
// main_results row takes its first.
const QString kKeywordFigures = QStringLiteral(
    "SELECT k.id, k.keyword, m.competition, m.difference, cd.[datetime] AS datetime FROM keywords k "
    "LEFT JOIN (SELECT kw_id, MIN(ID) AS first_id FROM main_results GROUP BY kw_id) f ON f.kw_id=k.id "
    "LEFT JOIN main_results m ON m.ID=f.first_id "
    "LEFT JOIN check_dates cd ON cd.id=m.date_id "
    "WHERE k.keyword<>'' ORDER BY k.id");

} // namespace

TPPCProject::TPPCProject(int id)
    : TBaseProject(id)
{
    SetCatalog(std::make_unique<TDBClass>(TdbPPCProjects::DatabaseName));
    if (id >= 0) {
        SetProjectDatabase(std::make_unique<TdbPPCProject>(id));
        // A virtual call from a constructor runs this class's own Load(), even when a further
        // derived class overrides it.
        Load();
    }
}

TPPCProject::~TPPCProject() = default;

bool TPPCProject::Load()
{
    if (Id() == -1 || !ProjectDatabase())
        return false;
    LoadCatalogRow();
    // Comes before LoadKeywords() so that keywords removed here do not turn up in KResults().
    RemoveOrphans();
    LoadKeywords();
    return true;
}

void TPPCProject::LoadCatalogRow()
{
    const TDbResult row = Catalog().GetRow(QStringLiteral("SELECT id,name,googleloc FROM projects WHERE id=:S0"),
                                           {Id()});
    // A missing catalogue row reads as a Null name, which raises the
    // gateway's missing-value error: such a project cannot be opened.
    SetNameDirect(FieldByName(row, QStringLiteral("name")).toString());
    // A row whose save stopped half-way has no location yet.
    SetGoogleLocation(FieldByNameDef(row, QStringLiteral("googleloc"), DefaultGoogleLocation).toString());
}

void TPPCProject::RemoveOrphans()
{
    CleanUpKeywords(Db(), false);
}

void TPPCProject::LoadKeywords()
{
    const TDbResults rows = Db().GetRows(kKeywordFigures);
    m_kResults.clear();
    m_kResults.reserve(rows.Rows.size());
    QStringList keywords;
    keywords.reserve(rows.Rows.size());
    for (const TDbResult& row : rows.Rows) {
        TPPCMainResult r;
        r.KeywordId = FieldByNameDef(row, QStringLiteral("id"), 0).toInt();
        r.Keyword = FieldByNameDef(row, QStringLiteral("keyword"), QString()).toString();
        const QDateTime when = FieldByNameDef(row, QStringLiteral("datetime"), QVariant()).toDateTime();
        // The outer joins give a keyword without a check a Null datetime; its figures then keep
        // their "0" defaults and CheckDate stays empty.
        if (when.isValid()) {
            r.Competition = QString::number(FieldByNameDef(row, QStringLiteral("competition"), 0).toInt());
            r.Difference = QString::number(FieldByNameDef(row, QStringLiteral("difference"), 0).toInt());
            r.CheckDate = CheckDateText(when);
        }
        m_kResults.append(r);
        keywords.append(r.Keyword);
    }
    SetStoredKeywords(keywords);
}

void TPPCProject::Save()
{
    if (!Modified())
        return;

    if (Id() == -1) {
        const int id = Catalog().InsertBlank(QStringLiteral("projects"), QStringLiteral("name"), QStringLiteral("id"));
        // Thrown before SetId(), so the project still counts as new and a later Save() tries the
        // insert again.
        if (id == TDBClass::MissingInt)
            throw TDbError(QStringLiteral("The project could not be added to the catalogue"));
        SetId(id);
        SetProjectDatabase(std::make_unique<TdbPPCProject>(id));
    }

    Catalog().Execute(QStringLiteral("UPDATE projects SET name=:S0,googleloc=:S1 WHERE id=:S2"),
                      {Name(), GoogleLocation(), Id()});
    SaveKeywords();
    // Cleared last: when a step above throws, the project stays modified and the next Save() does
    // not return early.
    SetModified(false);
}
