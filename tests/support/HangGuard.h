#pragma once

// The one limit of every wait in the tests. A wait guards against a hang and
// never times anything, so the limit is far above what any wait takes even on
// a loaded machine under a sanitizer; QV_TEST_WAIT_FACTOR (a number above 1)
// raises it further where a machine is slower still.
//
// Header only: the Stowmere tests, which link nothing of the engine, use it too.
#include <cstdlib>

namespace HangGuard {

inline int LimitMs()
{
    static const int limit = [] {
        constexpr double kBaseMs = 120000;
        const char* text = std::getenv("QV_TEST_WAIT_FACTOR");
        const double factor = text ? std::strtod(text, nullptr) : 1.0;
        // Far above a run of the whole suite, still within an int.
        return int(kBaseMs * (factor > 1.0 ? (factor < 100.0 ? factor : 100.0) : 1.0));
    }();
    return limit;
}

} // namespace HangGuard
