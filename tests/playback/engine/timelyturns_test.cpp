// A thread asking for timely turns gets them exactly when the system says so, and keeps running
// either way.
#include "ui/playback/engine/timelyturns.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <thread>

namespace {

TEST(TimelyTurns, TheThreadRunsAheadOfOrdinaryWorkExactlyWhenTheRequestSucceeds)
{
    int before = -1;
    int after = -1;
    bool granted = false;
    std::thread asking([&] {
        sched_param parameters{};
        pthread_getschedparam(pthread_self(), &before, &parameters);
        granted = veilcast::media::requestTimelyTurns();
        pthread_getschedparam(pthread_self(), &after, &parameters);
    });
    asking.join();
    EXPECT_EQ(before, SCHED_OTHER);
    EXPECT_EQ(after, granted ? SCHED_FIFO : SCHED_OTHER);

    // Other threads are untouched.
    int mine = -1;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &mine, &parameters);
    EXPECT_EQ(mine, SCHED_OTHER);
}

} // namespace
