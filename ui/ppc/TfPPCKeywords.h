#pragma once

#include "model/UntThreadMessages.h"
#include "ppc/TePPCProjectNav.h"
#include "project/ProjectRun.h"
#include "project/TCheckPage.h"
#include "tasks/ppc/TPPCFetchBoss.h"

#include <QDateTime>
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class TPPCKeywordsModel;

// " Keywords / Details ": one row per keyword of the open PPC project with its
// latest ad figures; runs the ad fetch of all keywords (or shows a scheduled
// one of the open project) and changes the rows as results arrive, a keyword
// whose ad page failed keeping its stored figures marked with the reason; CSV
// export. The open project comes from the navigator.
using TPPCCheckPage = TCheckPage<TePPCProjectNav, ProjectRun<TPPCFetchBoss, TPPCResult, TPPCFailure>>;

class TfPPCKeywords : public TPPCCheckPage
{
    Q_OBJECT
public:
    explicit TfPPCKeywords(TePPCProjectNav& navigator, QWidget* parent = nullptr);

    TPPCKeywordsModel* Model() const { return m_model; }

    // IProjectView: the grid follows the navigator's project.
    void ProjectOpened(TPPCProject& project) override;
    void ClearResults() override;
    // Shows a fetch of the open project that the page did not start (a
    // scheduled check) as its own: progress, "Abort Update", live rows. The
    // navigator keeps it. `fromStart`: not started yet, every row waits;
    // otherwise the rows show what is stored and are read again from
    // storage when the fetch ends.
    void ShowRun(TPPCFetchBoss& run, bool fromStart) override;

    // Lines of the CSV export: header, then the rows in the grid's order.
    QStringList CsvLines() const;

signals:
    // Rows changed from results or failures (tests wait for it).
    void ResultShown(const QString& keyword);
    void UpdateEnded();
    // "Click here to change this setting.": the owner shows the general settings.
    void generalSettingsRequested();

private:
    void aStartUpdateExecute();
    void aExportasCSVExecute();
    void alMainUpdate();
    void FillResults(const TPPCProject& project);
    void ShowLocation(const QString& country, bool on);
    // A batch of the shown fetch's results and failures.
    void ShowRows(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures);

    using Run = ProjectRun<TPPCFetchBoss, TPPCResult, TPPCFailure>;

    QLabel* lbGoogleLocation = nullptr;
    QLabel* lbGoogleSettings = nullptr;

    TPPCKeywordsModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
