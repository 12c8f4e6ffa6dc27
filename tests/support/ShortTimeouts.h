#pragma once

// Timeouts of the program a test waits out, shortened for the life of the
// object and given back their real length after. Each is process-wide: a test
// shortens it only while nothing else of the test runs into it by chance.
#include "net/TWebStuff.h"
#include "storage/TDbConnection.h"

template <void (*Set)(int), int RealMs>
class ShortTimeout
{
public:
    explicit ShortTimeout(int ms) { Set(ms); }
    ~ShortTimeout() { Set(RealMs); }
    ShortTimeout(const ShortTimeout&) = delete;
    ShortTimeout& operator=(const ShortTimeout&) = delete;
};

// How long a write waits for a lock on a database file.
using ShortBusyTimeout = ShortTimeout<&TDbConnection::SetBusyTimeout, TDbConnection::BusyTimeoutMs>;
// How long a web client waits for the next bytes of an answer.
using ShortReadTimeout = ShortTimeout<&TWebStuff::SetDefaultTimeOut, TWebStuff::DefaultTimeOutMs>;
