/*
 * Tests HandOff, which lets a publisher swap a shared value while a reader uses it between enter
 * and leave. A replaced value is retained while it may still be read, and it is freed only by
 * collect once the reader has let go. The second test runs a real reader thread and checks that it
 * never sees a released value and that every release happens on the publisher's thread.
 */
#include "ui/playback/dsp/handoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using veilcast::playback::dsp::HandOff;

namespace {

TEST(HandOff, AReplacedValueIsReleasedOnlyOnceTheReaderLetGo)
{
    HandOff<int> handOff;
    handOff.publish(std::make_shared<const int>(1));
    // With no reader inside enter/leave, a replaced value need not be kept.
    EXPECT_EQ(handOff.retained(), 0u) << "nothing reads: nothing to keep";
    const int *reading = handOff.enter();
    ASSERT_NE(reading, nullptr);
    std::weak_ptr<const int> first = handOff.current();
    // Publishing while the reader holds the first value moves that value to the retained list
    // instead of freeing it.
    handOff.publish(std::make_shared<const int>(2));
    EXPECT_EQ(handOff.retained(), 1u);
    EXPECT_FALSE(first.expired()) << "still read by the audio thread";
    EXPECT_EQ(*reading, 1);
    handOff.leave();
    // By the time collect runs, the reader has left the first value and entered the second, so
    // only the first can be freed.
    EXPECT_EQ(*handOff.enter(), 2) << "the next read sees the new value";
    handOff.collect();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(handOff.retained(), 0u);
    handOff.leave();
}

// A reader thread hammering the hand-over while values are replaced as fast as possible. Released
// values are marked dead and parked instead of freed, so a read of a released value is seen
// rather than being undefined.
TEST(HandOff, TheReaderNeverSeesAReleasedValueAndOnlyThePublisherReleases)
{
    struct Value
    {
        std::atomic<bool> alive{true};
    };
    std::mutex parkedMutex;
    std::vector<std::unique_ptr<Value>> parked;
    std::atomic<int> releasedElsewhere{0};
    const std::thread::id publisher = std::this_thread::get_id();
    auto make = [&] {
        // The deleter records which thread ran it.
        return std::shared_ptr<const Value>(new Value, [&](const Value *value) {
            auto *dead = const_cast<Value *>(value);
            dead->alive = false;
            if (std::this_thread::get_id() != publisher)
                ++releasedElsewhere;
            std::lock_guard lock(parkedMutex);
            parked.emplace_back(dead);
        });
    };

    constexpr int kValues = 20000;
    {
        HandOff<Value> handOff;
        std::atomic<bool> stop{false};
        std::atomic<long> reads{0};
        std::atomic<long> deadReads{0};
        std::thread reader([&] {
            while (!stop.load()) {
                if (const Value *value = handOff.enter()) {
                    for (int look = 0; look < 20; ++look)
                        deadReads += value->alive.load() ? 0 : 1;
                    ++reads;
                }
                // leave is called even when enter returned null, so every enter is paired with a
                // leave.
                handOff.leave();
            }
        });
        for (int i = 0; i < kValues; ++i)
            handOff.publish(make());
        // The reader must have done at least 1000 reads before it is stopped, so reads and
        // publishes have had a chance to overlap.
        while (reads.load() < 1000)
            std::this_thread::yield();
        stop = true;
        reader.join();
        handOff.collect();
        EXPECT_EQ(deadReads.load(), 0);
        EXPECT_EQ(handOff.retained(), 0u) << "the reader has stopped: every replaced value can go";
        // Every value but the last published has been released; the last is still held and goes
        // when the HandOff is destroyed at the end of this scope.
        EXPECT_EQ(parked.size(), static_cast<std::size_t>(kValues - 1));
    }
    // Checked after the scope, so the final release, run by the HandOff's destructor, is counted
    // too.
    EXPECT_EQ(releasedElsewhere.load(), 0);
}

} // namespace
