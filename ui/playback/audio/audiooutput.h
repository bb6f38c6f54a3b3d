#pragma once

#include "ui/playback/dsp/audiodevice.h"

#include <SDL2/SDL_audio.h>

#include <string>

namespace veilcast::media {

// The sound device: renders an audio graph on SDL's callback thread, 32-bit float, stereo,
// 48 kHz, which is the graph's own format. When no real device can be opened (a server, CI) it
// falls back to SDL's "dummy" driver, which calls back at the same pace without making a sound,
// so the graph clock, and the player clock that follows it, still run. SDL_AUDIODRIVER=disk with
// SDL_DISKAUDIOFILE=path captures exactly what the graph renders.
class AudioOutput : public playback::dsp::AudioDevice
{
public:
    AudioOutput() = default;
    ~AudioOutput() override;
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    Status open(playback::dsp::AudioGraph &graph) override;
    void close() override;

    bool isOpen() const { return m_device != 0; }
    // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy", ...); empty while closed.
    const std::string &driverName() const { return m_driverName; }
    // Frames per callback as the device granted them.
    int bufferFrames() const { return m_bufferFrames; }

private:
    static void callback(void *userdata, Uint8 *stream, int length);
    SDL_AudioDeviceID openDevice();

    playback::dsp::AudioGraph *m_graph = nullptr; // immutable while the device is open
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystemStarted = false;
    bool m_dummyStarted = false;
    std::string m_driverName;
    int m_bufferFrames = 0;
};

} // namespace veilcast::media
