#include "ui/playback/audio/audiooutput.h"

#include "ui/playback/dsp/audiograph.h"
#include "ui/playback/dsp/audiosource.h"

#include <SDL2/SDL.h>

namespace veilcast::media {

namespace {
// About 21 ms a callback: short enough for the 5 ms and 10 ms ramps to start promptly.
constexpr Uint16 kCallbackFrames = 1024;
} // namespace

AudioOutput::~AudioOutput()
{
    close();
}

SDL_AudioDeviceID AudioOutput::openDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes, the graph keeps its format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0)
        m_bufferFrames = obtained.samples;
    return device;
}

Status AudioOutput::open(playback::dsp::AudioGraph &graph)
{
    close();
    m_graph = &graph;
    std::string firstError;
    // SDL would otherwise install its own SIGINT/SIGTERM handlers and the studio would ignore kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_subsystemStarted = true;
        m_device = openDevice();
        if (m_device == 0) {
            firstError = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_subsystemStarted = false;
        }
    } else {
        firstError = SDL_GetError();
    }
    if (m_device == 0) {
        if (SDL_AudioInit("dummy") == 0) {
            m_dummyStarted = true;
            m_device = openDevice();
        }
        if (m_device == 0) {
            const std::string error
                = "no audio output could be opened (" + firstError + "; " + SDL_GetError() + ")";
            close();
            return fail(error);
        }
    }
    const char *driver = SDL_GetCurrentAudioDriver();
    m_driverName = driver ? driver : "";
    SDL_PauseAudioDevice(m_device, 0);
    return ok();
}

void AudioOutput::close()
{
    if (m_device != 0) {
        // Waits for a running callback to finish, so the graph is free once this returns.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_dummyStarted) {
        SDL_AudioQuit();
        m_dummyStarted = false;
    }
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
    m_graph = nullptr;
    m_driverName.clear();
    m_bufferFrames = 0;
}

void AudioOutput::callback(void *userdata, Uint8 *stream, int length)
{
    auto *self = static_cast<AudioOutput *>(userdata);
    const auto frames = static_cast<std::size_t>(length) / (sizeof(float) * kOutputChannels);
    self->m_graph->render(reinterpret_cast<float *>(stream), frames);
}

} // namespace veilcast::media
