#pragma once

#include "project/TdProjectDialog.h"

class TPPCProject;

// "Modify PPC Project": name, Google country and keywords of a PPC project.
class TdModifyPPCProj : public TdProjectDialog
{
    Q_OBJECT
public:
    explicit TdModifyPPCProj(QWidget* parent = nullptr);

    void SetProject(TPPCProject* project);

    // The first failing save check's text for these inputs; empty when all pass.
    static QString SaveError(const QString& name, int keywordCount);

private:
    QString InputError() override;
    void ApplyInput(TBaseProject&) override {}
};
