/*
 * Tests the fixed-capacity single-producer single-consumer queue and the Snapshot double buffer.
 * The queue must refuse a push when full and deliver items in FIFO order, including between two
 * threads. Snapshot must only ever show the reader a value whose fields were written together.
 */
#include "ui/playback/dsp/snapshot.h"
#include "ui/playback/dsp/spscqueue.h"

#include <gtest/gtest.h>

#include <thread>

using veilcast::playback::dsp::Snapshot;
using veilcast::playback::dsp::SpscQueue;

TEST(SpscQueue, RefusesWhenFullAndKeepsOrder)
{
    // A capacity of 4 holds exactly four items, and the fifth push fails.
    SpscQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(queue.push(i));
    EXPECT_FALSE(queue.push(99));
    int value = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.pop(value));
}

TEST(SpscQueue, DeliversEveryItemInOrderAcrossThreads)
{
    SpscQueue<long, 64> queue;
    constexpr long kCount = 20000;
    std::thread producer([&] {
        for (long i = 0; i < kCount; ++i) {
            // The producer spins with a yield while the queue is full.
            while (!queue.push(i))
                std::this_thread::yield();
        }
    });
    long expected = 0;
    long value = 0;
    while (expected < kCount) {
        if (queue.pop(value)) {
            ASSERT_EQ(value, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
}

TEST(Snapshot, ReaderSeesTheNewestPublishedValueAndNeverATornOne)
{
    struct Pair
    {
        long a = 0;
        long b = 0;
    };
    Snapshot<Pair> snapshot;
    constexpr long kCount = 200000;
    std::thread writer([&] {
        for (long i = 1; i <= kCount; ++i) {
            snapshot.back() = Pair{i, -i};
            snapshot.publish();
        }
    });
    long last = 0;
    // The loop ends only once the reader sees the last published value, so that value must become
    // visible.
    while (last < kCount) {
        const Pair &pair = snapshot.read();
        // a equals -b only if both fields come from the same publish, so a torn read would fail
        // here.
        ASSERT_EQ(pair.a, -pair.b);
        ASSERT_GE(pair.a, last) << "values never go back in time";
        last = pair.a;
    }
    writer.join();
}
