#include "util/SignalHandOver.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)

#include <QEvent>
#include <QThread>
#include <QtCore/qnamespace.h>
#if QV_HANDOVER_READS_CONNECTIONS
#include <QMetaMethod>
#include <QtCore/private/qmetaobject_p.h>
#include <QtCore/private/qobject_p_p.h>
#include <QtCore/private/qthread_p.h>
#endif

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
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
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

// A receiving thread as the hand-over knows it: where the connection lists
// are read, Qt Core's data of the thread, which a connection names; in the
// fallback, the thread object the sender or receiver belongs to.
#if QV_HANDOVER_READS_CONNECTIONS
using ReceivingThread = QThreadData;
#else
using ReceivingThread = QThread;
#endif

// One lock per receiving thread, standing for the one Qt takes around that
// thread's list of posted events: senders to the thread take it around their
// emissions that post to it (in the fallback below, around every emission),
// the receiving thread never does. Slots are
// claimed with relaxed atomics, which order nothing, so senders to different
// threads stay apart. A set of locks is a mask of slots, taken in slot order.
struct PostingOrder
{
    std::atomic<const ReceivingThread*> Receiver{nullptr};
    std::mutex Lock;
};
constexpr int kMaxReceivers = 16;
PostingOrder g_postingOrders[kMaxReceivers];
static_assert(kMaxReceivers <= 32, "a set of posting locks is a 32-bit mask");

// The posting locks this thread holds, all of one emission.
thread_local unsigned t_heldLocks = 0;

unsigned PostingLockOf(const ReceivingThread* receiver)
{
    for (int slot = 0; slot < kMaxReceivers; ++slot) {
        PostingOrder& order = g_postingOrders[slot];
        const ReceivingThread* claimed = order.Receiver.load(std::memory_order_relaxed);
        if (!claimed && order.Receiver.compare_exchange_strong(claimed, receiver, std::memory_order_relaxed))
            return 1u << slot;
        if (claimed == receiver)
            return 1u << slot;
    }
    static std::atomic_bool warned{false};
    if (!warned.exchange(true, std::memory_order_relaxed))
        std::fprintf(stderr, "SignalHandOver: more than %d receiving threads; posts to the rest are not ordered\n",
                     kMaxReceivers);
    return 0;
}

bool IsCurrentThread(const ReceivingThread* thread)
{
#if QV_HANDOVER_READS_CONNECTIONS
    return thread->threadId.loadRelaxed() == QThread::currentThreadId();
#else
    return thread == QThread::currentThread();
#endif
}

// Qt Core made and changes its connection lists and thread data under its
// own locks, out of the tool's sight, and reading them orders nothing of the
// program's: while one is alive, the tool takes the reads for no races, and
// the reference that keeps the lists alive meanwhile (as Qt's emission holds
// one) for no order between the threads that take it.
class QtDataReads
{
public:
    QtDataReads()
    {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    }
    ~QtDataReads()
    {
        AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
    QtDataReads(const QtDataReads&) = delete;
    QtDataReads& operator=(const QtDataReads&) = delete;
};

// The lock of `receiver`, unless that is this thread: a thread's post to
// itself takes none, which would order it before later senders. Where the
// connection lists are read, called under QtDataReads.
unsigned PostingLockOfOther(const ReceivingThread* receiver)
{
    if (!receiver || IsCurrentThread(receiver))
        return 0;
    return PostingLockOf(receiver);
}

#if QV_HANDOVER_READS_CONNECTIONS

// The connection lists are read as Qt Core 6.4 and 6.8 lay them out and as
// their emission walks them (doActivate and queued_activate in qobject.cpp,
// alike in both). Configure reads them only on those versions
// (engine/util/CMakeLists.txt): check another's before adding it there.

// The thread `object` lives on.
const ReceivingThread* ThreadOf(const QObject* object)
{
    return QObjectPrivate::get(object)->threadData.loadRelaxed();
}

// Holds a sender's connection lists while they are read, as Qt's emission
// does: a list replaced meanwhile is freed only once nobody holds them. The
// sender outlives its own emission, so this is never the last reference.
class ConnectionsHeld
{
public:
    explicit ConnectionsHeld(QObjectPrivate::ConnectionData* connections)
        : m_connections(connections)
    {
        if (m_connections)
            m_connections->ref.ref();
    }
    ~ConnectionsHeld()
    {
        if (m_connections)
            m_connections->ref.deref();
    }
    ConnectionsHeld(const ConnectionsHeld&) = delete;
    ConnectionsHeld& operator=(const ConnectionsHeld&) = delete;

    explicit operator bool() const { return m_connections != nullptr; }
    const QObjectPrivate::ConnectionData* operator->() const { return m_connections; }

private:
    QObjectPrivate::ConnectionData* m_connections;
};

// The posting locks an emission of `signal` by `sender` on this thread needs:
// those of the other threads it will post a queued call to. Qt's emission
// posts for a queued or blocking-queued connection, and for an automatic one
// whose receiver lives on another thread than the emitting one; it calls every
// other slot directly. It walks the signal's own connections, then those to
// every signal; after the first of each list it stops at a connection made
// after it started.
unsigned PostingLocksOf(const QObject* sender, const QMetaMethod& signal)
{
    const QtDataReads outOfSight;
    if (sender->signalsBlocked())
        return 0;
    const int signalIndex = QMetaObjectPrivate::signalIndex(signal);
    const QObjectPrivate* senderData = QObjectPrivate::get(sender);
    if (signalIndex < 0 || !senderData->maybeSignalConnected(signalIndex))
        return 0;
    const ConnectionsHeld connections(senderData->connections.loadAcquire());
    const QObjectPrivate::SignalVector* vector = connections ? connections->signalVector.loadAcquire() : nullptr;
    if (!vector)
        return 0;
    const uint newest = connections->currentConnectionId.loadRelaxed();
    const QObjectPrivate::ConnectionList* list = signalIndex < vector->count() ? &vector->at(signalIndex)
                                                                               : &vector->at(-1);
    unsigned locks = 0;
    for (;;) {
        for (const QObjectPrivate::Connection* c = list->first.loadRelaxed(); c;) {
            const ReceivingThread* receiver = c->receiverThreadData.loadRelaxed();
            if (c->receiver.loadRelaxed() && receiver && c->connectionType != Qt::DirectConnection) {
                if (c->connectionType != Qt::AutoConnection || !IsCurrentThread(receiver))
                    locks |= PostingLockOfOther(receiver);
            }
            c = c->nextConnectionList.loadRelaxed();
            if (c && c->id > newest)
                break;
        }
        if (list == &vector->at(-1))
            return locks;
        list = &vector->at(-1);
    }
}

#else

// Without the connection lists (a Qt whose lists were not checked, or no
// private headers), the hand-over cannot tell which emissions post, nor
// where: it takes the lock of the thread the sender lives on, where a task's
// signals are received, around every emission from another thread. Two
// tasks whose emissions post nothing are then ordered too (see the header).

const ReceivingThread* ThreadOf(const QObject* object)
{
    return object->thread();
}

unsigned PostingLocksOf(const QObject* sender, const QMetaMethod&)
{
    return PostingLockOfOther(ThreadOf(sender));
}

#endif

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

SignalHandOver::SignalHandOver(const QObject* sender, const QMetaMethod& signal)
    : m_firstBlock(t_emission.Count)
{
    // An emission inside another that holds locks adds none (see the header).
    Begin(t_heldLocks == 0 ? PostingLocksOf(sender, signal) : 0);
}

SignalHandOver::SignalHandOver(const QObject* receiver, const QEvent*)
    : m_firstBlock(t_emission.Count)
{
    unsigned postingLocks = 0;
    if (t_heldLocks == 0) {
        const QtDataReads outOfSight;
        postingLocks = PostingLockOfOther(ThreadOf(receiver));
    }
    Begin(postingLocks);
}

void SignalHandOver::Begin(unsigned postingLocks)
{
    (void)g_hooks;
    m_postingLocks = postingLocks;
    for (int slot = 0; slot < kMaxReceivers; ++slot) {
        if (postingLocks & (1u << slot))
            g_postingOrders[slot].Lock.lock();
    }
    t_heldLocks |= postingLocks;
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
    t_heldLocks &= ~m_postingLocks;
    for (int slot = kMaxReceivers - 1; slot >= 0; --slot) {
        if (m_postingLocks & (1u << slot))
            g_postingOrders[slot].Lock.unlock();
    }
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

SignalHandOver::SignalHandOver(const QObject*, const QMetaMethod&)
{
}
SignalHandOver::SignalHandOver(const QObject*, const QEvent*)
{
}
SignalHandOver::~SignalHandOver() = default;
OwnThreadPost::OwnThreadPost() = default;
OwnThreadPost::~OwnThreadPost() = default;

#endif

void PostHandedOver(QObject* receiver, QEvent* event)
{
    const SignalHandOver handOver(receiver, event);
    QCoreApplication::postEvent(receiver, event);
}
