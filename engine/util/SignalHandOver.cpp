#include "util/SignalHandOver.h"

#if defined(__SANITIZE_THREAD__)

#include <QtCore/qnamespace.h>

#include <mutex>

namespace {

// Recursive: a slot called directly inside an emission may itself send or
// deliver events on the same thread.
std::recursive_mutex g_handOver;

bool DeliveryTakesHandOver(void**)
{
    // Taken before anything of the event is read: it may have been made on
    // the thread that still holds the lock.
    std::lock_guard guard(g_handOver);
    return false; // the event is delivered as usual
}

// Registered while the program starts, before any thread but the first runs.
const bool g_deliveryHook = QInternal::registerCallback(QInternal::EventNotifyCallback, DeliveryTakesHandOver);

} // namespace

SignalHandOver::SignalHandOver()
{
    (void)g_deliveryHook;
    g_handOver.lock();
}

SignalHandOver::~SignalHandOver()
{
    g_handOver.unlock();
}

#else

SignalHandOver::SignalHandOver() = default;
SignalHandOver::~SignalHandOver() = default;

#endif
