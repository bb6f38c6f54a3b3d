#pragma once

#include "ui/playback/engine/audioring.h"
#include "ui/playback/engine/mailbox.h"
#include "ui/playback/engine/mediaclock.h"
#include "ui/playback/engine/player.h"
#include "ui/playback/engine/skipstretches.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace veilcast::media {

// A notification waiting for the owner thread; `generation` names the opened file it came from
// so that news of a file already replaced is dropped.
struct PlayerEvent
{
    enum class Type { Metadata, Ready, Duration, Position, Play, Pause, End, Error, Skip };
    Type type = Type::Position;
    int generation = 0;
    MediaMetadata metadata;
    double value = 0;
    PlayerError error;
    SkipJump skip;
};

// What the player and its threads share. Lives as long as the player (the audio graph keeps a
// pointer to it as its source), across the files opened in turn.
struct Player::Shared final : AudioSource
{
    std::atomic<int> serial{0};     // bumped by every open and seek; older work is stale
    std::atomic<int> audioGate{-1}; // serial whose sound may be handed out (its first picture is up)
    std::atomic<bool> paused{true};
    std::atomic<bool> ended{false};
    std::atomic<double> rate{1};
    std::atomic<float> volume{1};
    std::atomic<double> outputLatency{0};
    MediaClock clock;
    AudioRing ring{16384};
    SkipStretchesSlot skips; // what the demux, decode and presenter threads enforce
    // Pictures put on screen and pictures dropped for coming too late, since the file opened.
    std::atomic<long> shownFrames{0};
    std::atomic<long> droppedFrames{0};

    // Audio thread only.
    std::size_t pull(float *interleaved, std::size_t frames, std::size_t offset,
                     SoundRun &run) noexcept override;

    Mailbox<PlayerEvent> events;

    void setFrame(VideoFramePtr frame);
    VideoFramePtr frame() const;

    void setMetadata(const MediaMetadata &metadata);
    MediaMetadata metadata() const;

    void setSyncObserver(std::function<void(double, double)> observer);
    void reportSync(double frameSeconds, double clockSeconds);

private:
    mutable std::mutex m_mutex;
    VideoFramePtr m_frame;                              // guarded by m_mutex
    MediaMetadata m_metadata;                           // guarded by m_mutex
    std::function<void(double, double)> m_syncObserver; // guarded by m_mutex
};

} // namespace veilcast::media
