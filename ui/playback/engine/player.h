#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/dsp/audiosource.h"
#include "ui/playback/engine/playererror.h"
#include "ui/playback/engine/videoframe.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace veilcast::media {

struct MediaMetadata
{
    double durationSeconds = 0;
    int width = 0; // intrinsic picture size; 0 without video
    int height = 0;
    double frameRate = 0;
    bool hasVideo = false;
    bool hasAudio = false;
};

// An automatic jump over a skip: the media time playback left, where it continued, and the
// plan's cue that starts the skip.
struct SkipJump
{
    double fromSeconds = 0;
    double landingSeconds = 0;
    std::size_t cueIndex = 0;
};

class SkipStretches;

// How playback of the open file has gone: pictures put on screen while playing, and pictures
// dropped because they could no longer be shown on time (decoded too late, or their successor
// was due as well).
struct PlaybackStatistics
{
    long shownFrames = 0;
    long droppedFrames = 0;
};

// Player notifications, delivered on the thread that calls Player::processEvents.
class PlayerListener
{
public:
    virtual ~PlayerListener() = default;
    virtual void onMetadata(const MediaMetadata &) {}
    virtual void onReady() {}
    virtual void onDurationChange(double /*seconds*/) {}
    // A few times a second while playing, and after every seek (also while paused).
    virtual void onPosition(double /*seconds*/) {}
    virtual void onPlay() {}
    virtual void onPause() {}
    virtual void onEnd() {}
    virtual void onError(const PlayerError &) {}
    virtual void onSkip(const SkipJump &) {}
};

struct PlayerOptions
{
    // Without audio output the sound is neither decoded nor pulled and the wall clock leads.
    bool audio = true;
    bool video = true;
    int videoThreads = 0;
};

// The studio's video player: a demux thread feeding bounded packet queues, a decode thread per
// stream, a three-frame picture ring and a presenter thread that shows each picture when the
// clock reaches it. The clock is the sound actually handed to the audio graph (audioSource),
// or the wall clock when there is no sound.
//
// Control calls and processEvents belong to one owner thread (the UI thread); everything else
// happens on the player's own threads. currentFrame() and audioSource() may be used anywhere.
class Player
{
public:
    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    void addListener(PlayerListener *listener);
    void removeListener(PlayerListener *listener);
    // Called from any thread when notifications wait; the owner then calls processEvents.
    void setWakeCallback(std::function<void()> wake);
    void processEvents();

    // Starts loading; metadata, ready or error follow as notifications. Replaces any open file.
    void open(const std::string &path);
    void close();
    bool isOpen() const;

    // Starts (or, after the end, restarts from the beginning) playback. False with nothing open
    // or after an error.
    bool play();
    void pause();
    bool paused() const;
    bool ended() const;

    // Accurate seek: the frame shown afterwards is the one displayed at `seconds`. A time inside
    // a skip goes to its landing instead (told as a jump).
    void seek(double seconds);
    // The neighbouring frame, forwards (+1) or backwards (-1). Pauses first.
    void stepFrame(int direction);

    // The skips to enforce: while automatic skipping is on (the default), no picture and no sound
    // from a skip range up to its landing is presented. The decoders drop what they decode
    // there, the demuxer jumps to the landing as soon as it reaches a skip, and playing or seeking
    // inside one starts at its landing. Every jump is told through onSkip. Takes effect at once,
    // also during playback.
    void setPlan(model::CensorPlanPtr plan);
    void setAutoSkip(bool on);
    bool autoSkip() const { return m_autoSkip; }

    void setRate(double rate); // clamped to 0.5..2; the pitch is kept
    double rate() const;
    void setVolume(double volume); // 0..1, applied to the sound handed out
    double volume() const;

    double position() const; // seconds from the start of the media
    double duration() const;
    int videoWidth() const;
    int videoHeight() const;
    MediaMetadata metadata() const;

    // Since the present file was opened; any thread.
    PlaybackStatistics statistics() const;

    // The picture on screen now; null before the first one.
    VideoFramePtr currentFrame() const;

    // The programme sound for the audio graph (48 kHz float stereo). Stable for the player's life.
    AudioSource &audioSource();
    // How long sound handed out takes to be heard (the output's buffer); the clock follows what
    // is heard, so pictures meet their sound.
    void setOutputLatency(double seconds);

    // Called on the presenter thread with each shown frame's time and the clock at that moment
    // (for measuring audio/video sync).
    void setSyncObserver(std::function<void(double frameSeconds, double clockSeconds)> observer);

    struct Shared;
    class Core;

private:
    void postOwnEvent(int type);
    void postSkip(const SkipJump &jump);
    void updateSkips();

    PlayerOptions m_options;
    std::unique_ptr<Shared> m_shared;
    std::unique_ptr<Core> m_core;
    // Owner thread only.
    std::vector<PlayerListener *> m_listeners;
    int m_generation = 0;
    bool m_failed = false;
    model::CensorPlanPtr m_plan;
    bool m_autoSkip = true;
    std::shared_ptr<const SkipStretches> m_skips; // never null; the player's threads share it
};

} // namespace veilcast::media
