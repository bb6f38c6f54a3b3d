#include "ui/playback/engine/framepool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

using veilcast::media::FramePool;
using veilcast::media::VideoFramePtr;

namespace {

const std::uint8_t *buffer(const VideoFramePtr &frame)
{
    return frame->pixels.data();
}

TEST(FramePool, AReleasedFrameIsHandedOutAgainAndAHeldOneNever)
{
    FramePool pool;
    VideoFramePtr held = pool.acquire(64, 48, 0);
    VideoFramePtr released = pool.acquire(64, 48, 0.04);
    const std::uint8_t *heldPixels = buffer(held);
    const std::uint8_t *releasedPixels = buffer(released);
    ASSERT_NE(heldPixels, releasedPixels);
    released.reset();
    EXPECT_EQ(pool.idleCount(), 1u);

    VideoFramePtr next = pool.acquire(64, 48, 0.08);
    EXPECT_EQ(buffer(next), releasedPixels) << "the idle buffer was not reused";
    EXPECT_EQ(next->timeSeconds, 0.08);
    VideoFramePtr fresh = pool.acquire(64, 48, 0.12);
    EXPECT_NE(buffer(fresh), heldPixels);
    EXPECT_NE(buffer(fresh), buffer(next));
}

TEST(FramePool, ABufferIsResizedForAFrameOfAnotherSize)
{
    FramePool pool;
    pool.acquire(64, 48, 0).reset();
    VideoFramePtr bigger = pool.acquire(320, 180, 0);
    EXPECT_EQ(bigger->width, 320);
    EXPECT_EQ(bigger->height, 180);
    EXPECT_EQ(bigger->stride, 320 * 4);
    EXPECT_EQ(bigger->pixels.size(), 320u * 180 * 4);
}

TEST(FramePool, LeavesRoomForTheScalersLastBlock)
{
    // Converting a 330-pixel-wide picture, libswscale writes 24 bytes past the last row.
    FramePool pool;
    for (int width : {330, 331, 64}) {
        VideoFramePtr frame = pool.acquire(width, 242, 0);
        EXPECT_GE(frame->pixels.capacity(), frame->pixels.size() + 32) << width;
    }
}

TEST(FramePool, KeepsNoMoreIdleBuffersThanAskedAndFramesMayOutliveIt)
{
    VideoFramePtr survivor;
    {
        FramePool pool(2);
        std::vector<VideoFramePtr> frames;
        for (int i = 0; i < 5; ++i)
            frames.push_back(pool.acquire(16, 16, i));
        survivor = frames.back();
        frames.clear();
        EXPECT_EQ(pool.idleCount(), 2u);
    }
    // Released after the pool is gone: freed, not returned to a destroyed shelf.
    EXPECT_EQ(survivor->width, 16);
    survivor.reset();
}

// A decoder thread makes frames, stamping each with its number in every byte; the interface thread
// reads them while later ones are made. A buffer handed out while still held would be overwritten
// with a later number under the reader's eyes.
TEST(FramePool, FramesInFlightBetweenThreadsAreNeverOverwritten)
{
    FramePool pool(3);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<VideoFramePtr> queue;
    std::atomic<int> corrupted{0};
    constexpr int kFrames = 2000;

    std::thread consumer([&] {
        for (int received = 0; received < kFrames; ++received) {
            VideoFramePtr frame;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !queue.empty(); });
                frame = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            const auto stamp = static_cast<std::uint8_t>(received);
            // Held a while, as the view holds the frame on screen, while the producer goes on.
            for (int pass = 0; pass < 3; ++pass) {
                if (!std::all_of(frame->pixels.begin(), frame->pixels.end(),
                                 [stamp](std::uint8_t b) { return b == stamp; }))
                    ++corrupted;
                std::this_thread::yield();
            }
        }
    });
    for (int i = 0; i < kFrames; ++i) {
        auto frame = pool.acquire(32, 8, i);
        std::memset(frame->pixels.data(), static_cast<std::uint8_t>(i), frame->pixels.size());
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return queue.size() < 4; });
        queue.push_back(std::move(frame));
        changed.notify_all();
    }
    consumer.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_LE(pool.idleCount(), 3u);
}

} // namespace
