#include "util/SignalHandOver.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)

#include <QEvent>
#include <QThread>
#include <QtCore/qnamespace.h>

#include <sanitizer/tsan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* block);
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}

namespace {

// What this thread allocated inside its emissions: the posted events and the
// copies they carry among them. Plain zero-initialised data, since the
// allocation hooks below read it from inside the allocator.
constexpr int kMaxBlocks = 1024;
struct Emission
{
    int Depth;
    int Count;
    bool Overflowed;
    const volatile void* Blocks[kMaxBlocks];
};
thread_local Emission t_emission;

// Emissions under way on all threads, counted with relaxed atomics: the tool
// takes them for no order at all, so waiting on them adds none of its own.
std::atomic<int> g_emitting{0};

// One lock per receiving thread, standing for the one Qt takes around that
// thread's list of posted events: senders to the thread take it around their
// emissions, the receiving thread never does. Slots are claimed with relaxed
// atomics, which order nothing, so senders to different threads stay apart.
struct PostingOrder
{
    std::atomic<const QThread*> Receiver{nullptr};
    std::mutex Lock;
};
constexpr int kMaxReceivers = 16;
PostingOrder g_postingOrders[kMaxReceivers];

std::mutex* PostingLockOf(const QThread* receiver)
{
    for (PostingOrder& order : g_postingOrders) {
        const QThread* claimed = order.Receiver.load(std::memory_order_relaxed);
        if (!claimed && order.Receiver.compare_exchange_strong(claimed, receiver, std::memory_order_relaxed))
            return &order.Lock;
        if (claimed == receiver)
            return &order.Lock;
    }
    static std::atomic_bool warned{false};
    if (!warned.exchange(true, std::memory_order_relaxed))
        std::fprintf(stderr, "SignalHandOver: more than %d receiving threads; posts to the rest are not ordered\n",
                     kMaxReceivers);
    return nullptr;
}

void NoteAllocation(const volatile void* block, std::size_t)
{
    Emission& e = t_emission;
    if (e.Depth == 0 || !block)
        return;
    if (e.Count < kMaxBlocks)
        e.Blocks[e.Count++] = block;
    else
        e.Overflowed = true;
}

void NoteFree(const volatile void* block)
{
    Emission& e = t_emission;
    if (e.Depth == 0 || !block)
        return;
    for (int i = 0; i < e.Count; ++i) {
        if (e.Blocks[i] == block)
            e.Blocks[i] = nullptr; // gone before the emission ended: nothing to mark on it
    }
}

bool IsQueuedCall(const QEvent* event)
{
    // Read before the acquire that orders the event's making: the tool would
    // take this one read for a race with the allocation on the sending thread.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    const bool queuedCall = event->type() == QEvent::MetaCall;
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    return queuedCall;
}

bool DeliveryAcquires(void** data)
{
    const auto* event = static_cast<const QEvent*>(data[1]);
    if (!event)
        return false;
    // The emission that posted a queued call may not have marked its release
    // yet; every emission is short and never waits for this thread.
    if (g_emitting.load(std::memory_order_relaxed) > t_emission.Depth && IsQueuedCall(event)) {
        while (g_emitting.load(std::memory_order_relaxed) > t_emission.Depth)
            std::this_thread::yield();
    }
    // Only an event made inside an emission carries a release: for any other
    // this orders nothing.
    __tsan_acquire(const_cast<QEvent*>(event));
    return false; // the event is delivered as usual
}

// Registered while the program starts, before any thread but the first runs.
const bool g_hooks = [] {
    __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
    return QInternal::registerCallback(QInternal::EventNotifyCallback, DeliveryAcquires);
}();

} // namespace

SignalHandOver::SignalHandOver(const QThread* receivingThread)
    : m_firstBlock(t_emission.Count)
{
    (void)g_hooks;
    // An emission inside another goes under the outer one's lock. A thread's
    // emission to itself takes none: that would order the receiving thread
    // before later senders.
    if (t_emission.Depth == 0 && receivingThread && receivingThread != QThread::currentThread()) {
        m_postingLock = PostingLockOf(receivingThread);
        if (m_postingLock)
            static_cast<std::mutex*>(m_postingLock)->lock();
    }
    ++t_emission.Depth;
    g_emitting.fetch_add(1, std::memory_order_relaxed);
}

SignalHandOver::~SignalHandOver()
{
    // Each block made in this emission is marked with this thread's order as
    // it stands now, after the event was filled in and before anything the
    // thread does next; the delivery acquires that mark on the event alone.
    Emission& e = t_emission;
    for (int i = m_firstBlock; i < e.Count; ++i) {
        const volatile void* block = e.Blocks[i];
        if (block && __sanitizer_get_ownership(block))
            __tsan_release(const_cast<void*>(block));
    }
    e.Count = m_firstBlock;
    if (e.Overflowed && e.Depth == 1) {
        e.Overflowed = false;
        std::fprintf(stderr, "SignalHandOver: more than %d blocks made in one emission; the rest are not ordered\n",
                     kMaxBlocks);
    }
    g_emitting.fetch_sub(1, std::memory_order_relaxed);
    --e.Depth;
    if (m_postingLock)
        static_cast<std::mutex*>(m_postingLock)->unlock();
}

OwnThreadPost::OwnThreadPost()
{
    __tsan_ignore_thread_begin();
}

OwnThreadPost::~OwnThreadPost()
{
    __tsan_ignore_thread_end();
}

#else

SignalHandOver::SignalHandOver(const QThread*)
{
}
SignalHandOver::~SignalHandOver() = default;
OwnThreadPost::OwnThreadPost() = default;
OwnThreadPost::~OwnThreadPost() = default;

#endif

void PostHandedOver(QObject* receiver, QEvent* event)
{
    EmitHandedOver(receiver->thread(), [&] { QCoreApplication::postEvent(receiver, event); });
}
