#pragma once

#include "ui/playback/audio/audiooutput.h"
#include "ui/playback/censor/audiocensorengine.h"
#include "ui/playback/censor/autoskipengine.h"
#include "ui/playback/session/basicplaybacksession.h"

namespace veilcast::playback {

namespace detail {
// Comes first among the session's bases, so the sound device outlives the engine that uses it.
struct SessionOutput
{
    media::AudioOutput output;
};
} // namespace detail

// The studio's playback session: the player, the SDL sound output rendering the audio graph, the
// audio censor engine on that graph and the auto-skip engine.
class PlaybackSession : private detail::SessionOutput,
                        public BasicPlaybackSession<AudioCensorEngine, AutoSkipEngine>
{
public:
    explicit PlaybackSession(media::PlayerOptions options = {})
        : BasicPlaybackSession<AudioCensorEngine, AutoSkipEngine>(options, &output)
    {}

    // Opens the media and lets the player's clock follow what the device makes audible.
    void openMedia(const std::string &path, double startMs = 0)
    {
        BasicPlaybackSession::openMedia(path, startMs);
        if (output.isOpen())
            player().setOutputLatency(static_cast<double>(output.bufferFrames()) / media::kOutputRate);
    }

    const media::AudioOutput &audioOutput() const { return output; }
};

} // namespace veilcast::playback
