// The playback clock against the sound handed out: bounded by its end, never stepping back, and
// free again when the sound is gone.
#include "ui/playback/engine/mediaclock.h"

#include <gtest/gtest.h>

#include <cstdint>

using veilcast::media::MediaClock;

namespace {

constexpr std::int64_t kMs = 1'000'000; // nanoseconds
constexpr std::int64_t t0 = 1'000'000 * kMs;

TEST(MediaClock, ReadsTheSoundHandedOutAndNoFurtherWhileTheOutputIsLate)
{
    MediaClock clock;
    // A block of 100 ms heard from 10.0 s on: the clock runs over it and waits at its end for the
    // output to ask for the next one.
    clock.follow(10.0, 1.0, 10.1, t0);
    EXPECT_NEAR(clock.get(t0 + 50 * kMs), 10.05, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 300 * kMs), 10.1, 1e-9);
    // The late output's next block is heard 50 ms after it is handed out: the clock holds rather
    // than stepping back, then runs on with the sound.
    clock.follow(10.05, 1.0, 10.2, t0 + 300 * kMs);
    EXPECT_NEAR(clock.get(t0 + 300 * kMs), 10.1, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 340 * kMs), 10.1, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 400 * kMs), 10.15, 1e-9);
    // At twice the speed a block of 100 ms of output carries 200 ms of media.
    clock.follow(10.15, 2.0, 10.35, t0 + 400 * kMs);
    EXPECT_NEAR(clock.get(t0 + 450 * kMs), 10.25, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 600 * kMs), 10.35, 1e-9);
}

TEST(MediaClock, AnAskLateWhileTheDeviceStillHoldsSoundNeitherHoldsTheClockNorMakesItJump)
{
    // A device holding one 20 ms block, asking for the next every 20 ms: each block handed out is
    // heard 20 ms later, and the sound handed out ends 20 ms after that.
    MediaClock clock;
    clock.follow(10.00, 1.0, 10.04, t0);
    EXPECT_NEAR(clock.get(t0 + 20 * kMs), 10.02, 1e-9);
    // The next ask comes 15 ms late: its block seems to be heard from 10.02 at that moment, but
    // the device has been playing what it held; the clock reads on within a fraction of a
    // millisecond of its line.
    clock.follow(10.02, 1.0, 10.06, t0 + 35 * kMs);
    EXPECT_NEAR(clock.get(t0 + 35 * kMs), 10.035, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 39 * kMs), 10.039, 0.0003);
    // The ask after it is on time again: no step either way.
    const double before = clock.get(t0 + 40 * kMs);
    clock.follow(10.04, 1.0, 10.08, t0 + 40 * kMs);
    EXPECT_NEAR(clock.get(t0 + 40 * kMs), before, 0.0003);
    EXPECT_NEAR(clock.get(t0 + 50 * kMs), 10.05, 0.0003);

    // A device playing a little slower than the steady clock (0.1 %) is followed within a
    // millisecond over ten seconds of timely asks.
    MediaClock slow;
    for (int i = 0; i <= 500; ++i) {
        const std::int64_t at = t0 + i * 20 * kMs;
        const double heard = 10.0 + i * 0.020 * 0.999;
        slow.follow(heard, 1.0, heard + 0.040, at);
        EXPECT_NEAR(slow.get(at), heard, 0.001) << "ask " << i;
    }
}

TEST(MediaClock, AnOutputSilentForASecondNoLongerHoldsItAndASeekOrTheEndOfTheSoundFreeIt)
{
    MediaClock clock;
    clock.follow(10.0, 1.0, 10.1, t0);
    EXPECT_NEAR(clock.get(t0 + 1000 * kMs), 10.1, 1e-9);
    EXPECT_NEAR(clock.get(t0 + 1600 * kMs), 10.6, 1e-9); // held a second, then on

    clock.follow(10.0, 1.0, 10.1, t0);
    clock.set(3.0, true, 1.0, t0); // a seek
    EXPECT_NEAR(clock.get(t0 + 2000 * kMs), 5.0, 1e-9);

    // The end of the sound: from where it waits, the clock runs on at once.
    clock.follow(20.0, 1.0, 20.0, MediaClock::nowNs() - 500 * kMs);
    EXPECT_NEAR(clock.get(), 20.0, 1e-9);
    clock.release();
    const std::int64_t freed = MediaClock::nowNs();
    EXPECT_NEAR(clock.get(freed + 200 * kMs), 20.2, 0.05);
}

TEST(MediaClock, PausingAndANewRateKeepTheBoundOfTheSoundHandedOut)
{
    MediaClock clock;
    clock.follow(10.0, 1.0, 10.1, MediaClock::nowNs() - 300 * kMs);
    clock.setRunning(false);
    EXPECT_NEAR(clock.get(), 10.1, 1e-9);
    clock.setRunning(true);
    clock.setRate(2.0);
    EXPECT_NEAR(clock.get(MediaClock::nowNs() + 300 * kMs), 10.1, 1e-9);
}

} // namespace
