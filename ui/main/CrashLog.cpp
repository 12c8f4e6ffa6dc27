/*
 * Leaves a report on disk when the program dies. Install fills the path and header buffers first
 * and then hooks the terminate handler and five signals, so a handler finds both ready. Both
 * routes meet in writeLog, and the process still ends afterwards, by the raised signal or by
 * abort.
 */
#include "main/CrashLog.h"

#include "base/AppVersion.h"
#include "util/UntGlobal.h"

#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything a signal handler needs is prepared beforehand: it may not allocate.
char g_path[4096];
char g_header[128];

void writeText(int fd, const char* text)
{
    const ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

void writeLog(const char* reason)
{
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, g_header);
    writeText(fd, reason);
    writeText(fd, "\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    writeText(fd, "\n");
    ::close(fd);
}

void onSignal(int sig)
{
    const char* name = sig == SIGSEGV ? "signal SIGSEGV"
                       : sig == SIGABRT ? "signal SIGABRT"
                       : sig == SIGFPE  ? "signal SIGFPE"
                       : sig == SIGILL  ? "signal SIGILL"
                                        : "signal SIGBUS";
    writeLog(name);
    // With the default action back, the raised signal ends the process instead of entering this
    // handler again.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onTerminate()
{
    // std::abort below raises SIGABRT; with onSignal still attached, the same failure would be
    // logged twice.
    std::signal(SIGABRT, SIG_DFL);
    const char* what = "unhandled exception";
    try {
        if (const std::exception_ptr e = std::current_exception())
            std::rethrow_exception(e);
    } catch (const std::exception& e) {
        writeLog(e.what());
        std::abort();
    } catch (...) {
    }
    writeLog(what);
    std::abort();
}

} // namespace

namespace CrashLog {

void Install()
{
    const QByteArray path = (DataFolder() + QStringLiteral("crash.log")).toLocal8Bit();
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof g_path))
        return;
    // The extra byte is the terminating zero; the size check leaves room for it by letting at most
    // 4095 bytes through.
    std::memcpy(g_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    const QByteArray header = ("--- Quorvane " + AppVersion::kFull + " crashed: ").toLatin1();
    std::strncpy(g_header, header.constData(), sizeof g_header - 1);
    std::set_terminate(onTerminate);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(sig, onSignal);
}

} // namespace CrashLog
