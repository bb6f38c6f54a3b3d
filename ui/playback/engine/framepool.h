#pragma once

#include "ui/playback/engine/videoframe.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace veilcast::media {

// Reusable picture buffers for one producer. A frame goes back to the pool when its last
// VideoFramePtr is released, on whichever thread that happens (a decoder thread makes frames, the
// interface drops them), so playback stops allocating once a few frames are in flight. A frame
// still held anywhere is never handed out again. Frames may outlive the pool; they are then
// simply freed.
class FramePool
{
public:
    // `keep`: how many idle buffers are kept for reuse; more returned than that are freed.
    explicit FramePool(std::size_t keep = 4);

    // A frame of this size whose pixels hold whatever an earlier frame left: write them all.
    std::shared_ptr<VideoFrame> acquire(int width, int height, double timeSeconds);

    std::size_t idleCount() const;

private:
    struct Shelf
    {
        explicit Shelf(std::size_t keep)
            : keep(keep)
        {
            idle.reserve(keep);
        }
        void put(VideoFrame *frame);

        const std::size_t keep; // immutable
        mutable std::mutex mutex;
        std::vector<std::unique_ptr<VideoFrame>> idle; // guarded by mutex
    };

    std::shared_ptr<Shelf> m_shelf; // shared with the deleters of the frames in flight
};

} // namespace veilcast::media
