#pragma once

#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/playback/engine/packetqueue.h"
#include "ui/playback/engine/playerstate.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace veilcast::media {

// The threads of one opened file: demux, video decode, audio decode and presenter. Created by
// Player::open, destroyed (and joined) when the file is closed or replaced.
class Player::Core
{
public:
    Core(Shared &shared, PlayerOptions options, std::string path, int generation, int serial);
    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    int generation() const { return m_generation; }
    // Owner thread: every seek gets a fresh serial from the player.
    void seek(double seconds, int serial);
    // Tells the presenter the play state changed.
    void wakePresenter();
    // The time of the first queued picture after `seconds`, if one is decoded already.
    std::optional<double> nextFrameTime(int serial, double seconds);

private:
    struct QueuedFrame
    {
        VideoFramePtr frame;
        int serial = 0;
    };

    void demuxMain();
    void videoMain();
    void audioMain();
    void presentMain();

    // Video thread.
    void publishVideoFrame(AVFrame *frame, int64_t ticks, int serial);
    // Audio thread.
    void writeSound(const AVFrame *out, int serial, double mediaSeconds, double rate, double target);

    // Presenter thread helpers.
    bool streamsFinished(int serial);
    bool soundLeads(int serial);
    void finishPlayback();
    void post(PlayerEvent::Type type, double value = 0);
    void postSkip(const SkipJump &jump);
    void postError(PlayerErrorKind kind, std::string message, std::string codec = {});

    Shared &m_shared;
    const PlayerOptions m_options;
    const std::string m_path;
    const int m_generation;

    std::atomic<bool> m_abort{false};
    std::unique_ptr<MediaFile> m_file; // written by the demux thread before m_opened is set
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_truncated{false};
    std::atomic<int> m_videoEofSerial{-1};
    std::atomic<int> m_audioEofSerial{-1};
    std::atomic<double> m_soundEndSeconds{0}; // media time after the last sample written
    std::atomic<long> m_decodedFrames{0};
    std::atomic<long> m_decodeErrors{0};

    FrameConverter m_videoConverter; // video thread only

    PacketQueue m_videoPackets{256};
    PacketQueue m_audioPackets{512};

    std::mutex m_seekMutex;
    std::condition_variable m_demuxWake;
    bool m_seekPending = false; // guarded by m_seekMutex
    double m_seekTarget = 0;    // guarded by m_seekMutex
    int m_seekSerial = 0;       // guarded by m_seekMutex

    std::mutex m_framesMutex;
    std::condition_variable m_framesChanged;
    std::deque<QueuedFrame> m_frames; // guarded by m_framesMutex
    int m_presentSerial = 0;          // guarded by m_framesMutex: serial whose first picture is awaited
    double m_presentTarget = 0;       // guarded by m_framesMutex
    bool m_awaitingFirst = true;      // guarded by m_framesMutex

    std::thread m_demuxThread;
    std::thread m_videoThread;
    std::thread m_audioThread;
    std::thread m_presentThread;
};

} // namespace veilcast::media
