#pragma once

#include "ui/model/cue.h"
#include "ui/playback/dsp/audiograph.h"

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace veilcast::media {
class AudioSource;
}

namespace veilcast::playback {

namespace dsp {
class AudioDevice;
}

struct AudioLevels
{
    double left = 0;
    double right = 0;
};

struct AudioCensorStatus
{
    bool isMutedDueToCensor = false;
    bool isBleeping = false;
};

// Makes the audio cues audible in the live preview: mutes, bleeps or ducks the player's sound on
// the graph it builds, and measures what goes out for the level meter. It keeps no cues: every
// update decides afresh from its arguments. UI thread only; it never touches samples, it schedules
// ramps on the graph clock.
//
// How a playback session uses it:
//   AudioOutput output;                          // the SDL device (ui/playback/audio)
//   AudioCensorEngine engine(&output);
//   engine.init(&player.audioSource());          // each time the media changes; once per player
//   engine.resumeContext();                      // before every play request
//   engine.update(positionMs, cues, muted ? 0 : volume);   // every refresh and position report
//   engine.getAudioLevels(); engine.getActiveFilterType(); // for the transport bar
class AudioCensorEngine
{
public:
    using Logger = std::function<void(const std::string &)>;

    // `device` renders the graph (may be null: the graph is then only rendered by whoever calls
    // ctx()->render, as tests do). `logger` receives the diagnostic warnings; by default they go
    // to the Qt message log.
    explicit AudioCensorEngine(dsp::AudioDevice *device = nullptr, Logger logger = {});
    ~AudioCensorEngine();
    AudioCensorEngine(const AudioCensorEngine &) = delete;
    AudioCensorEngine &operator=(const AudioCensorEngine &) = delete;

    void init(media::AudioSource *player);
    void resumeContext();
    void update(double timeMs, const std::vector<model::Cue> &cues, double volume = 1);
    AudioLevels getAudioLevels();
    std::string getActiveFilterType() const { return m_activeFilterType; }
    void startBleep(double frequency = 1000, double gain = 0.3);
    void stopBleep();
    AudioCensorStatus getStatus() const { return {m_isMutedDueToCensor, m_isBleeping}; }
    void destroy();

    // The graph, for the session's clock and for tests that render it offline.
    dsp::AudioGraph *ctx() const { return m_ctx.get(); }

private:
    void warn(const std::string &message, const std::string &error) const;

    dsp::AudioDevice *m_device; // not owned
    Logger m_logger;
    std::unique_ptr<dsp::AudioGraph> m_ctx;
    bool m_deviceOpen = false;
    media::AudioSource *m_sourceNode = nullptr; // the captured player sound, not owned
    std::optional<dsp::AudioParam> m_gainNode;
    std::optional<dsp::Oscillator> m_bleepOsc;
    std::optional<dsp::AudioParam> m_bleepGain;
    bool m_analyserNode = false; // the graph's analyser is in use
    bool m_isMutedDueToCensor = false;
    bool m_isBleeping = false;
    std::string m_activeFilterType = "none";
    media::AudioSource *m_attachedElement = nullptr;
    std::minstd_rand m_random{std::random_device{}()};
};

} // namespace veilcast::playback
