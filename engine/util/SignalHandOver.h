#pragma once

#include <utility>

// A signal sent to another thread reaches it as a posted event that carries
// copies of its arguments, made on the sending thread and read on the
// receiving one. Qt orders the two with a lock of its own, which
// ThreadSanitizer cannot see in a Qt built without it, so it would take every
// such copy for a race. In a build with the tool, signals that cross threads
// are emitted holding one lock that the delivery of every event also takes
// first; in any other build the hand-over costs nothing.
class SignalHandOver
{
public:
    SignalHandOver();
    ~SignalHandOver();
    SignalHandOver(const SignalHandOver&) = delete;
    SignalHandOver& operator=(const SignalHandOver&) = delete;
};

// Runs `emitSignal` (an `emit` of a signal bound for another thread) holding
// the hand-over.
template <class Emit>
void EmitHandedOver(Emit&& emitSignal)
{
    const SignalHandOver handOver;
    std::forward<Emit>(emitSignal)();
}
