#pragma once

#include <QString>

#include <functional>

// Starting another program and ending this one at once (after the backup tool
// or a verified update has been started). Tests replace both.
namespace ProgramRunner {

// Starts `program` without waiting for it; true when it started.
bool Start(const QString& program);
// Leaves the event loop without the main window's close query.
void QuitNow();

void SetStartHandler(std::function<bool(const QString& program)> handler);
void SetQuitHandler(std::function<void()> handler);

} // namespace ProgramRunner
