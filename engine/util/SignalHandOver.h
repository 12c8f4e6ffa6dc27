#pragma once

#include <utility>

class QEvent;
class QObject;
class QThread;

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
//   that thread around their emissions, so each sender is ordered after the
//   ones before it, as Qt's lock orders their changes to the list.
// The receiving thread never takes that lock, and its deliveries acquire
// nothing but their events' marks: nothing orders the receiving thread before
// a sender, nor what a sender does after its emission, so a race between a
// task thread and the window is still reported (tools/tsan_planted_race.cpp).
// The receiving thread's own posts to itself go through PostToOwnThread
// below. In any other build the hand-over costs nothing.
//
// The receiving thread is the one the sending object belongs to: a task's
// signals are received where its boss lives. An emission under the
// hand-over must not wait for the receiving thread (no blocking queued
// connection): that thread waits for the emission.
class SignalHandOver
{
public:
    // `receivingThread`: where the emission's queued calls are delivered.
    explicit SignalHandOver(const QThread* receivingThread);
    ~SignalHandOver();
    SignalHandOver(const SignalHandOver&) = delete;
    SignalHandOver& operator=(const SignalHandOver&) = delete;

private:
    [[maybe_unused]] int m_firstBlock = 0; // where this emission's blocks start (checker build)
    [[maybe_unused]] void* m_postingLock = nullptr; // the receiving thread's posting lock, held (checker build)
};

// Runs `emitSignal` (an `emit` of a signal bound for another thread) under
// the hand-over. Task families reach it through TBoss::Send.
template <class Emit>
void EmitHandedOver(const QThread* receivingThread, Emit&& emitSignal)
{
    const SignalHandOver handOver(receivingThread);
    std::forward<Emit>(emitSignal)();
}

// Posts `event` to `receiver`, which lives on another thread, under the
// hand-over.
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
