/*
 * Switches the calling thread to SCHED_FIFO at that policy's lowest priority; true only when
 * pthread_setschedparam succeeds.
 */
#include "ui/playback/engine/timelyturns.h"

#include <pthread.h>
#include <sched.h>

namespace veilcast::media {

bool requestTimelyTurns()
{
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_min(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
}

} // namespace veilcast::media
