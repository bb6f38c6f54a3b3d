#include "ui/playback/engine/framepool.h"

#include <algorithm>

namespace veilcast::media {

FramePool::FramePool(std::size_t keep)
    : m_shelf(std::make_shared<Shelf>(keep))
{}

void FramePool::Shelf::put(VideoFrame *frame)
{
    // Declared before the lock, so a frame the shelf has no room for is freed after unlocking.
    std::unique_ptr<VideoFrame> owned(frame);
    std::lock_guard lock(mutex);
    if (idle.size() < keep)
        idle.push_back(std::move(owned));
}

namespace {

constexpr std::size_t kScalerOverrun = 8 * 4;

} // namespace

std::shared_ptr<VideoFrame> FramePool::acquire(int width, int height, double timeSeconds)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
    std::unique_ptr<VideoFrame> frame;
    {
        std::lock_guard lock(m_shelf->mutex);
        auto &idle = m_shelf->idle;
        // A buffer already large enough is preferred: resizing it down or up to its capacity
        // neither allocates nor touches the pixels.
        auto fits = std::find_if(idle.begin(), idle.end(),
                                 [bytes](const auto &f) { return f->pixels.capacity() >= bytes; });
        if (fits == idle.end() && !idle.empty())
            fits = idle.begin();
        if (fits != idle.end()) {
            frame = std::move(*fits);
            idle.erase(fits);
        }
    }
    if (!frame)
        frame = std::make_unique<VideoFrame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->timeSeconds = timeSeconds;
    // libswscale writes whole blocks of 8 pixels, so for a width that is not a multiple of 8 it
    // writes up to 7 pixels past the last row: the allocation holds them.
    frame->pixels.reserve(bytes + kScalerOverrun);
    frame->pixels.resize(bytes);
    return std::shared_ptr<VideoFrame>(frame.release(), [shelf = m_shelf](VideoFrame *f) { shelf->put(f); });
}

std::size_t FramePool::idleCount() const
{
    std::lock_guard lock(m_shelf->mutex);
    return m_shelf->idle.size();
}

} // namespace veilcast::media
