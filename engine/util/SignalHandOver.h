#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <QMetaMethod>
#endif

class QEvent;
class QMetaMethod;
class QObject;

// A signal sent to another thread reaches it as a posted queued-call event
// (QEvent::MetaCall) that carries copies of its arguments, made on the
// sending thread and read on the receiving one. Qt adds the event to the
// receiving thread's list of posted events and takes it off again under a
// lock of that thread's, which ThreadSanitizer cannot see in a Qt built
// without it: it would take every such copy for a race, and the growth of
// the list by one sender (Qt Core reallocates and moves it) for a race with
// the next sender's.
//
// In a build with the tool the hand-over tells it of those orders and of no
// other:
// - once an emission made under it is over, each block the sending thread
//   allocated in it (the posted events among them) is marked with a release,
//   and the delivery of an event acquires the mark on that event alone,
//   after waiting for emissions still under way on other threads;
// - senders to one receiving thread take one lock of the hand-over's for
//   that thread around each emission that posts to it, so each sender is
//   ordered after the ones before it, as Qt's lock orders their changes to
//   the list.
// The receiving thread never takes that lock, and its deliveries acquire
// nothing but their events' marks: nothing orders the receiving thread before
// a sender, nor what a sender does after its emission, so a race between a
// task thread and the window is still reported (tools/tsan_planted_race.cpp).
// The receiving thread's own posts to itself go through PostToOwnThread
// below. In any other build the hand-over costs nothing.
//
// An emission that posts nothing takes no lock: a signal nobody listens to,
// or whose slots are all called directly, meets no lock of Qt's, and taking
// one would order two task threads that merely emit and hide a race between
// them (tools/tsan_planted_race.cpp). Qt takes its lock inside its own call
// to post the event, which no hook reaches, and may move the list there
// without allocating (so an allocation hook cannot tell either: a directly
// called slot allocates too). The hand-over therefore decides before the
// emission, reading the signal's connections (Qt Core's private ones) as
// Qt's emission then decides (a queued or blocking-queued connection, or an
// automatic one whose receiver lives on another thread than the emitting
// one), and takes the lock of each thread it will post to. A connection made,
// broken or moved to another thread by another thread while the emission
// starts may be missed (a post without its lock, which can only show as a
// report) or counted (a lock without a post). A thread holds the locks of one
// emission at a time, taken together in one order: an emission inside another
// adds no lock while the outer one holds any, so its posts to other threads
// are not ordered (and may be reported with another sender's).
//
// Those lists are read only on the Qt versions they were checked against
// (6.4 and 6.8) and where Qt's private headers are installed; configure says
// which way it built (engine/util/CMakeLists.txt). Anywhere else the
// hand-over falls back to the lock of the thread the sender lives on, where a
// task's signals are received, around every emission from another thread.
// The four races between a task and the window are still reported, but two
// task threads that merely emit are then ordered, and a race between them
// goes unseen (the planted races unheard and direct); a post to a thread
// other than the sender's is not ordered (and may be reported).
//
// An emission under the hand-over must not wait for a receiving thread (no
// blocking queued connection): that thread waits for the emission.
class SignalHandOver
{
public:
    // The emission of `signal` by `sender`, about to start.
    SignalHandOver(const QObject* sender, const QMetaMethod& signal);
    // The post of `event` to `receiver`, about to be made.
    SignalHandOver(const QObject* receiver, const QEvent* event);
    ~SignalHandOver();
    SignalHandOver(const SignalHandOver&) = delete;
    SignalHandOver& operator=(const SignalHandOver&) = delete;

private:
    void Begin(unsigned postingLocks);

    [[maybe_unused]] int m_firstBlock = 0; // where this emission's blocks start (checker build)
    [[maybe_unused]] unsigned m_postingLocks = 0; // the posting locks this emission holds (checker build)
};

// Emits `signal` of `sender` with `args` under the hand-over. Task families
// reach it through TBoss::Send.
template <class Sender, class Owner, class... Params, class... Args>
void EmitHandedOver(Sender* sender, void (Owner::*signal)(Params...), Args&&... args)
{
#if defined(__SANITIZE_THREAD__)
    const SignalHandOver handOver(sender, QMetaMethod::fromSignal(signal));
#endif
    (static_cast<Owner*>(sender)->*signal)(std::forward<Args>(args)...);
}

// Posts `event` to `receiver`, which lives on another thread, under the
// hand-over: a post always takes the lock of the receiving thread.
void PostHandedOver(QObject* receiver, QEvent* event);

// A thread's post to itself (a queued call to one of its own objects) also
// changes its list of posted events, and the senders to it change that list
// after. Taking their lock would order everything the thread did before it
// ahead of every later sender, and so hide a race between the thread and a
// task (tools/tsan_planted_race.cpp). In a build with the tool such a post
// is made out of its sight instead: it touches no data of the program's but
// the call it carries, which stays on the thread. Only the posting call may
// run under it, never a slot or a copy of shared data. A post to itself made
// any other way is still seen, and may be reported with a later sender's.
class OwnThreadPost
{
public:
    OwnThreadPost();
    ~OwnThreadPost();
    OwnThreadPost(const OwnThreadPost&) = delete;
    OwnThreadPost& operator=(const OwnThreadPost&) = delete;
};

template <class Post>
void PostToOwnThread(Post&& post)
{
    const OwnThreadPost hidden;
    std::forward<Post>(post)();
}
