#pragma once

#include "storage/TdbProject.h"

// A pay-per-click project file ("ppc_project" + id + ".adb").
class TdbPPCProject : public TdbProject
{
public:
    explicit TdbPPCProject(int projectId) : TdbProject(false, projectId) {}
};
