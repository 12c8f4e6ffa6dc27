#pragma once

// Writes a crash log ("crash.log" in the data folder) with the reason and a
// backtrace when the program dies of an unhandled exception or a fatal signal,
// so that the user can send it to support. Install once, after the data
// folders exist.
namespace CrashLog {

void Install();

} // namespace CrashLog
