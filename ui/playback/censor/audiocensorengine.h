#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/dsp/audiograph.h"

#include <functional>
#include <memory>
#include <string>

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
// the graph it builds, and measures what goes out for the level meter. The censoring itself
// happens on the audio thread, at the media time of each rendered frame (dsp/censorenvelope.h);
// this class hands the plan and the volume over and reports, for the interface, what is applied
// at the media time being heard. UI thread only.
//
// How a playback session uses it:
//   AudioOutput output;                          // the SDL device (ui/playback/audio)
//   AudioCensorEngine engine(&output);
//   engine.init(&player.audioSource());          // each time the media changes; once per player
//   engine.setPlan(plan);                        // each time the document changes; null: bypass
//   engine.resumeContext();                      // before every play request
//   engine.update(positionMs, muted ? 0 : volume);         // every refresh and position report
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
    // The cues to apply from the next rendered frame on; an empty plan censors nothing.
    void setPlan(model::CensorPlanPtr plan);
    const model::CensorPlanPtr &plan() const { return m_plan; }
    // `timeMs`: the media time being heard (the player's position); `volume`: the user's volume,
    // 0 while muted. Schedules nothing: it updates what the interface reads and hands the volume
    // over.
    void update(double timeMs, double volume = 1);
    // Each side measured on its own from the analyser: the RMS of the oldest 32 of its 64 frames
    // as bytes, times 4.2, clamped to 0..1. Both 0 while no player's sound runs through the graph.
    AudioLevels getAudioLevels();
    std::string getActiveFilterType() const { return m_activeFilterType; }
    AudioCensorStatus getStatus() const { return {m_isMutedDueToCensor, m_isBleeping}; }
    void destroy();

    // The graph, for the session's clock and for tests that render it offline.
    dsp::AudioGraph *ctx() const { return m_ctx.get(); }

private:
    void warn(const std::string &message, const std::string &error) const;

    dsp::AudioDevice *m_device; // not owned
    Logger m_logger;
    model::CensorPlanPtr m_plan;
    double m_volume = 1;
    std::unique_ptr<dsp::AudioGraph> m_ctx;
    bool m_deviceOpen = false;
    bool m_connected = false; // the player's sound runs through the graph
    bool m_isMutedDueToCensor = false;
    bool m_isBleeping = false;
    std::string m_activeFilterType = "none";
    media::AudioSource *m_attachedPlayer = nullptr;
};

} // namespace veilcast::playback
