/*
 * Runs playback control on the owner thread and shares its state with the player's own threads
 * through one Shared object. The serial number, raised on every open, close and seek, keeps old
 * work apart from new. Sound pulled by the audio graph advances the clock that the presenter times
 * pictures against. Events posted from any thread wait in a queue until processEvents hands them
 * to listeners, and events from a replaced core are dropped by generation.
 */
#include "ui/playback/engine/player.h"

#include "ui/playback/engine/playercore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veilcast::media {

// ---- shared state ----

std::size_t Player::Shared::pull(float *interleaved, std::size_t frames, std::size_t offset,
                                 SoundRun &run) noexcept
{
    // Sound plays only once the presenter has opened audioGate for the present serial, so a seek
    // stays silent until its first picture or sound arrives.
    const int current = serial.load(std::memory_order_acquire);
    if (paused.load(std::memory_order_acquire) || audioGate.load(std::memory_order_acquire) != current)
        return 0;
    AudioRing::ReadInfo info;
    std::size_t count = 0;
    // Sound of an earlier seek is dropped; each read ends where its written chunk ends, so the
    // present serial's sound may follow in the next one.
    do {
        count = ring.read(interleaved, frames, info);
    } while (count > 0 && info.serial != current);
    if (count == 0)
        return 0;
    run.mediaSeconds = info.mediaSeconds;
    run.rate = info.rate;
    // This run is heard after the device's buffer and after the frames of the block before it;
    // nothing after its end has been handed out.
    const double ahead
        = outputLatency.load(std::memory_order_relaxed) + static_cast<double>(offset) / kOutputRate;
    const double end = info.mediaSeconds + static_cast<double>(count) / kOutputRate * info.rate;
    // Paused is checked again because a pause may have come during the read, and following then
    // would restart a clock that pause stopped.
    if (!paused.load(std::memory_order_acquire))
        clock.follow(info.mediaSeconds - ahead * info.rate, info.rate, end);
    // Gain is applied after the clock work, so volume changes never affect timing.
    const float gain = volume.load(std::memory_order_relaxed);
    if (gain != 1.0f) {
        for (std::size_t i = 0; i < count * AudioRing::kChannels; ++i)
            interleaved[i] *= gain;
    }
    return count;
}

void Player::Shared::setFrame(VideoFramePtr frame)
{
    std::lock_guard lock(m_mutex);
    m_frame = std::move(frame);
}

VideoFramePtr Player::Shared::frame() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void Player::Shared::setMetadata(const MediaMetadata &metadata)
{
    std::lock_guard lock(m_mutex);
    m_metadata = metadata;
}

MediaMetadata Player::Shared::metadata() const
{
    std::lock_guard lock(m_mutex);
    return m_metadata;
}

void Player::Shared::setSyncObserver(std::function<void(double, double)> observer)
{
    std::lock_guard lock(m_mutex);
    m_syncObserver = std::move(observer);
}

// The observer is copied under the lock and called outside it, so an observer that calls
// setSyncObserver does not deadlock on the non-recursive mutex.
void Player::Shared::reportSync(double frameSeconds, double clockSeconds)
{
    std::function<void(double, double)> observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_syncObserver;
    }
    if (observer)
        observer(frameSeconds, clockSeconds);
}

// ---- player ----

Player::Player(PlayerOptions options)
    : m_options(options)
    , m_shared(std::make_unique<Shared>())
    , m_skips(std::make_shared<const SkipStretches>())
{}

Player::~Player()
{
    close();
}

void Player::addListener(PlayerListener *listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Player::removeListener(PlayerListener *listener)
{
    std::erase(m_listeners, listener);
}

void Player::setWakeCallback(std::function<void()> wake)
{
    m_shared->events.setWake(std::move(wake));
}

void Player::processEvents()
{
    for (PlayerEvent &event : m_shared->events.take()) {
        // Events from a core that has since been closed or replaced carry an older generation and
        // are dropped.
        if (!m_core || event.generation != m_core->generation())
            continue;
        if (event.type == PlayerEvent::Type::Error)
            m_failed = true;
        // A copy: a listener may add or remove listeners while being told.
        std::vector<PlayerListener *> listeners = m_listeners;
        for (PlayerListener *listener : listeners) {
            // A listener removed by an earlier listener during this event is skipped.
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
                continue;
            switch (event.type) {
            case PlayerEvent::Type::Metadata:
                listener->onMetadata(event.metadata);
                break;
            case PlayerEvent::Type::Ready:
                listener->onReady();
                break;
            case PlayerEvent::Type::Duration:
                listener->onDurationChange(event.value);
                break;
            case PlayerEvent::Type::Position:
                listener->onPosition(event.value);
                break;
            case PlayerEvent::Type::Play:
                listener->onPlay();
                break;
            case PlayerEvent::Type::Pause:
                listener->onPause();
                break;
            case PlayerEvent::Type::End:
                listener->onEnd();
                break;
            case PlayerEvent::Type::Error:
                listener->onError(event.error);
                break;
            case PlayerEvent::Type::Skip:
                listener->onSkip(event.skip);
                break;
            }
        }
    }
}

void Player::open(const std::string &path)
{
    close();
    m_failed = false;
    m_shared->paused = true;
    m_shared->ended = false;
    m_shared->shownFrames = 0;
    m_shared->droppedFrames = 0;
    // The new serial marks everything from the previous file as stale before the new core starts.
    int serial = ++m_shared->serial;
    m_shared->clock.set(0, false, m_shared->rate.load());
    m_core = std::make_unique<Core>(*m_shared, m_options, path, ++m_generation, serial);
    // A skip at zero sends the first seek to its landing; the core keeps it pending until the file
    // is open.
    if (m_skips->at(0))
        seek(0);
}

void Player::close()
{
    if (!m_core)
        return;
    // Raising the serial first makes pull refuse sound and the decoders stop writing, while the
    // core's destructor joins its threads.
    ++m_shared->serial; // silences the sound at once, before the threads have stopped
    m_core.reset();
    m_shared->setFrame(nullptr);
    m_shared->setMetadata(MediaMetadata{});
    m_shared->paused = true;
    m_shared->ended = false;
    m_shared->clock.set(0, false, m_shared->rate.load());
}

bool Player::isOpen() const
{
    return m_core != nullptr;
}

// Requires an open core, since it reads the core's generation; every caller checks m_core first.
void Player::postOwnEvent(int type)
{
    PlayerEvent event;
    event.type = static_cast<PlayerEvent::Type>(type);
    event.generation = m_core->generation();
    if (event.type == PlayerEvent::Type::Position)
        event.value = position();
    m_shared->events.post(std::move(event));
}

void Player::postSkip(const SkipJump &jump)
{
    PlayerEvent event;
    event.type = PlayerEvent::Type::Skip;
    event.generation = m_core->generation();
    event.skip = jump;
    m_shared->events.post(std::move(event));
}

bool Player::play()
{
    if (!m_core || m_failed)
        return false;
    if (m_shared->ended)
        seek(0);
    else if (m_shared->paused && m_skips->at(position()))
        seek(position()); // paused inside a skip that has been switched on since: its landing
    // exchange returns the old value, so a call while already playing posts no second Play event.
    if (!m_shared->paused.exchange(false))
        return true;
    m_core->wakePresenter();
    postOwnEvent(static_cast<int>(PlayerEvent::Type::Play));
    return true;
}

void Player::pause()
{
    if (!m_core || m_shared->paused.exchange(true))
        return;
    m_shared->clock.setRunning(false);
    postOwnEvent(static_cast<int>(PlayerEvent::Type::Pause));
}

bool Player::paused() const
{
    return m_shared->paused.load();
}

bool Player::ended() const
{
    return m_shared->ended.load();
}

void Player::seek(double seconds)
{
    if (!m_core || m_failed || !std::isfinite(seconds))
        return;
    double length = duration();
    // With an unknown duration (0), only the lower bound applies; with a length of 100, a seek to
    // 120 becomes 100 and one to -5 becomes 0.
    auto clamped = [&](double t) {
        return std::max(0.0, length > 0 ? std::min(t, length) : t);
    };
    seconds = clamped(seconds);
    if (const SkipStretch *stretch = m_skips->at(seconds)) {
        postSkip(SkipJump{seconds, stretch->landing, stretch->cueIndex});
        seconds = clamped(stretch->landing);
    }
    // A fresh serial makes pull, the frame ring and the decoders discard everything queued for
    // earlier seeks. The clock stays stopped until the presenter shows the first picture.
    int serial = ++m_shared->serial;
    m_shared->ended = false;
    m_shared->clock.set(seconds, false, m_shared->rate.load());
    m_core->seek(seconds, serial);
}

void Player::stepFrame(int direction)
{
    if (!m_core || m_failed || direction == 0)
        return;
    pause();
    VideoFramePtr frame = currentFrame();
    if (!frame)
        return;
    double here = frame->timeSeconds;
    const double frameSeconds = 1.0 / (metadata().frameRate > 0 ? metadata().frameRate : 30);
    if (direction < 0) {
        // Just before the present picture starts lies the one before it. When that one starts
        // inside a skip it is never shown: the last picture ahead of the skip is.
        double before = here - 0.001;
        while (const SkipStretch *stretch = m_skips->reached(before - frameSeconds, before)) {
            if (stretch->start <= 0)
                return;
            before = stretch->start - 0.001;
        }
        seek(std::max(0.0, before));
        return;
    }
    // Forward takes the next picture already in the ring for this serial, or one nominal frame
    // ahead when none is queued yet.
    seek(m_core->nextFrameTime(m_shared->serial.load(), here).value_or(here + frameSeconds));
}

void Player::setPlan(model::CensorPlanPtr plan)
{
    m_plan = std::move(plan);
    updateSkips();
}

void Player::setAutoSkip(bool on)
{
    m_autoSkip = on;
    updateSkips();
}

void Player::updateSkips()
{
    // Each change builds a new immutable set and publishes it whole, so threads reading the old
    // one are never disturbed and m_skips is never null.
    m_skips = m_autoSkip && m_plan ? std::make_shared<const SkipStretches>(*m_plan)
                                   : std::make_shared<const SkipStretches>();
    m_shared->skips.set(m_skips);
}

void Player::setRate(double rate)
{
    // A NaN would pass through std::clamp unchanged, so it is rejected first; a rate of 3 becomes
    // 2.
    if (!std::isfinite(rate))
        return;
    rate = std::clamp(rate, 0.5, 2.0);
    m_shared->rate = rate;
    m_shared->clock.setRate(rate);
}

double Player::rate() const
{
    return m_shared->rate.load();
}

void Player::setVolume(double volume)
{
    if (std::isfinite(volume))
        m_shared->volume = static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

double Player::volume() const
{
    return m_shared->volume.load();
}

double Player::position() const
{
    // The clock may run past the end or read below zero just after re-anchoring; the result is
    // held within 0 and the duration when that is known.
    double length = duration();
    double seconds = m_shared->clock.get();
    if (length > 0)
        seconds = std::min(seconds, length);
    return std::max(0.0, seconds);
}

double Player::duration() const
{
    return m_shared->metadata().durationSeconds;
}

int Player::videoWidth() const
{
    return m_shared->metadata().width;
}

int Player::videoHeight() const
{
    return m_shared->metadata().height;
}

MediaMetadata Player::metadata() const
{
    return m_shared->metadata();
}

PlaybackStatistics Player::statistics() const
{
    return PlaybackStatistics{m_shared->shownFrames.load(), m_shared->droppedFrames.load()};
}

VideoFramePtr Player::currentFrame() const
{
    return m_shared->frame();
}

AudioSource &Player::audioSource()
{
    // Shared itself is the source, and m_shared is created in the constructor and never replaced
    // here, so the reference stays valid for the player's life.
    return *m_shared;
}

void Player::setOutputLatency(double seconds)
{
    if (std::isfinite(seconds))
        m_shared->outputLatency = std::max(0.0, seconds);
}

void Player::setSyncObserver(std::function<void(double, double)> observer)
{
    m_shared->setSyncObserver(std::move(observer));
}

} // namespace veilcast::media
