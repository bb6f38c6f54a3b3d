#pragma once

#include "ui/playback/engine/framesurface.h"
#include "ui/playback/engine/playererror.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veilcast::media {

// Draws the frame at a time onto a surface, for previews, from a second muted decoder of the
// playing source. Requests coalesce: one seek runs at a time, the latest target wins, and a
// target within 0.05 s of the decoder's position is drawn from the frame it already holds.
//
// Owner thread: every call, processEvents and the callbacks. Decoding runs on its own thread.
class FrameRequester
{
public:
    static constexpr double kTolerance = 0.05;

    FrameRequester();
    ~FrameRequester();
    FrameRequester(const FrameRequester &) = delete;
    FrameRequester &operator=(const FrameRequester &) = delete;

    // Replaces the decoder (an empty path removes it); its metadata arrives later.
    void setSource(const std::string &path);
    void setWakeCallback(std::function<void()> wake);
    void processEvents();

    void requestFrame(double seconds, std::shared_ptr<FrameSurface> surface,
                      std::function<void()> onDrawn = {});

    bool hasMetadata() const { return m_hasMetadata; }
    int videoWidth() const { return m_width; }
    int videoHeight() const { return m_height; }
    double duration() const { return m_duration; }
    // Why the source could not be opened, once that is known.
    const std::optional<PlayerError> &error() const { return m_error; }

    // Told of every seek that starts (for tests and measurements).
    void setSeekObserver(std::function<void(double)> observer) { m_seekObserver = std::move(observer); }

    struct Worker;

private:
    void startSeek(double seconds);
    void draw();

    std::unique_ptr<Worker> m_worker;
    int m_generation = 0;
    bool m_hasSource = false;
    bool m_hasMetadata = false;
    int m_width = 0;
    int m_height = 0;
    double m_duration = 0;
    std::optional<PlayerError> m_error;

    double m_position = 0; // the decoder's position: time of its last seek
    VideoFramePtr m_frame; // the frame at m_position
    bool m_seekInFlight = false;
    double m_target = 0;
    std::shared_ptr<FrameSurface> m_surface;
    std::function<void()> m_onDrawn;
    std::function<void(double)> m_seekObserver;
};

} // namespace veilcast::media
