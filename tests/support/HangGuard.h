#pragma once

// The one limit of every wait in the tests. A wait guards against a hang and
// never times anything, so the limit is far above what any wait takes even on
// a loaded machine under a sanitizer; QV_TEST_WAIT_FACTOR (a number above 1)
// raises it further where a machine is slower still.
//
// Header only: the Stowmere tests, which link nothing of the engine, use it too.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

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

// Runs `work` on a thread of its own and waits up to the limit for it to end.
// `work` must own all it uses (capture by value): one that hangs is left
// running when the wait fails, and nothing of the test may be freed under it.
inline bool EndsInTime(std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::milliseconds(LimitMs())) == std::future_status::ready;
}

// Runs `work` on this thread; when it has not ended within the limit, a
// watchdog runs `release`, which must end it (stop the local server, say).
// False when the release was needed.
inline bool EndsInTime(const std::function<void()>& work, std::function<void()> release)
{
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    std::atomic_bool released{false};
    std::thread watchdog([&] {
        std::unique_lock l(lock);
        if (!changed.wait_for(l, std::chrono::milliseconds(LimitMs()), [&] { return ended; })) {
            released = true;
            release();
        }
    });
    work();
    {
        std::lock_guard l(lock);
        ended = true;
    }
    changed.notify_all();
    watchdog.join();
    return !released;
}

} // namespace HangGuard
