#pragma once

#include <utility>

// A signal sent to another thread reaches it as a posted queued-call event
// (QEvent::MetaCall) that carries copies of its arguments, made on the
// sending thread and read on the receiving one. Qt orders the two with a lock
// of its own, which ThreadSanitizer cannot see in a Qt built without it, so
// it would take every such copy for a race.
//
// In a build with the tool the hand-over tells it of that one order and of no
// other: once an emission made under it is over, each block the sending
// thread allocated in it (the posted events among them) is marked with a
// release, and the delivery of an event acquires the mark on that event
// alone, after waiting for emissions still under way on other threads. The
// receiver learns only what the sender did up to that emission; nothing
// orders the receiving thread before the sender, nor what the sender does
// after, so a race between a task thread and the window is still reported
// (tools/tsan_planted_race.cpp). In any other build the hand-over costs
// nothing.
//
// An emission under the hand-over must not wait for the receiving thread
// (no blocking queued connection): that thread waits for the emission.
class SignalHandOver
{
public:
    SignalHandOver();
    ~SignalHandOver();
    SignalHandOver(const SignalHandOver&) = delete;
    SignalHandOver& operator=(const SignalHandOver&) = delete;

private:
    [[maybe_unused]] int m_firstBlock = 0; // where this emission's blocks start (checker build)
};

// Runs `emitSignal` (an `emit` of a signal bound for another thread) under
// the hand-over. Task families reach it through TBoss::Send.
template <class Emit>
void EmitHandedOver(Emit&& emitSignal)
{
    const SignalHandOver handOver;
    std::forward<Emit>(emitSignal)();
}
