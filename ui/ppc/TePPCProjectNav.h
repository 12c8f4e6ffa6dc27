#pragma once

#include "project/TeProjectNav.h"
#include "tasks/ppc/TPPCFetchBoss.h"

class TAppSettings;
class TPPCProject;

// The navigator of PPC projects: TeProjectNav with the PPC catalogue, its
// project dialog and the input of an ad check.
class TePPCProjectNav : public TeProjectNav<TPPCProject, TPPCFetchBoss>
{
    Q_OBJECT
public:
    static inline const QString kEventPrefix = QStringLiteral("PPC_project");

    TePPCProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TePPCProjectNav() override;

    // The project's check dates, country and keywords and the search delay.
    TPPCFetchBoss::Input RunInput(TPPCProject& project) const override;

protected:
    bool EditAndStore(TPPCProject& project) override;
    // Every event the search-engine navigator does not take.
    bool OwnsEvent(const QString& eventName) const override;
    void WatchScheduledRun(TPPCFetchBoss& run, int id) override;

private:
    const TAppSettings& m_settings;
};
