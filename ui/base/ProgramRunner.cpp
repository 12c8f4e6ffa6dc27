/*
 * Sends each request to the installed handler, or to the real action when none is set. Setting an
 * empty function brings the real action back.
 */
#include "base/ProgramRunner.h"

#include "util/SystemHelpers.h"

#include <QCoreApplication>

namespace {
std::function<bool(const QString&)> g_start;
std::function<void()> g_quit;
}

namespace ProgramRunner {

bool Start(const QString& program)
{
    if (g_start)
        return g_start(program);
    return RunElevated(program, QString());
}

void QuitNow()
{
    if (g_quit) {
        g_quit();
        return;
    }
    // Ends the event loop; the caller's remaining code still runs first.
    QCoreApplication::exit(0);
}

void SetStartHandler(std::function<bool(const QString& program)> handler)
{
    g_start = std::move(handler);
}

void SetQuitHandler(std::function<void()> handler)
{
    g_quit = std::move(handler);
}

} // namespace ProgramRunner
