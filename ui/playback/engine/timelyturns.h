#pragma once

namespace veilcast::media {

// Asks the system to give the calling thread the processor before ordinary work whenever it wakes
// (a real-time turn at the lowest real-time priority). For a thread that sleeps until a moment and
// then does a little work, so that a busy machine does not make it late. False where the system
// does not allow it (an ordinary user without a real-time allowance); the thread then runs as
// before.
bool requestTimelyTurns();

} // namespace veilcast::media
