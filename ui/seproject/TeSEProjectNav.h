#pragma once

#include "project/TeProjectNav.h"
#include "tasks/TSearchEngineBoss.h"

class TAppSettings;
class TSearchEngineProject;
class TdModifySEProj;

// The navigator of search-engine projects: TeProjectNav with the
// search-engine catalogue, its project dialog (competitors included) and the
// input of a positions update.
class TeSEProjectNav : public TeProjectNav<TSearchEngineProject, TSearchEngineBoss>
{
    Q_OBJECT
public:
    static inline const QString kEventPrefix = QStringLiteral("SE_project");

    TeSEProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TeSEProjectNav() override;

    // The project's site, keywords, engines and search settings.
    TSearchEngineBoss::Input RunInput(TSearchEngineProject& project) const override;

protected:
    bool EditAndStore(TSearchEngineProject& project) override;
    bool OwnsEvent(const QString& eventName) const override;

private:
    // Stores what the dialog changed.
    static void StoreDialog(TSearchEngineProject& project, const TdModifySEProj& dialog);

    const TAppSettings& m_settings;
};
