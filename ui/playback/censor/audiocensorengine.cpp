#include "ui/playback/censor/audiocensorengine.h"

#include "ui/playback/dsp/audiodevice.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

namespace veilcast::playback {

namespace {

constexpr char kInitWarning[]
    = "Web Audio API could not connect to video element (might already be connected or restricted by CORS):";
constexpr char kStartWarning[] = "Failed to start bleep oscillator:";
constexpr char kStopWarning[] = "Failed to stop bleep oscillator:";
constexpr char kQueueFull[] = "the audio thread's command queue is full";

constexpr double kGainRampSeconds = 0.01;
constexpr double kBleepRampSeconds = 0.005;
constexpr double kOscillatorStopDelaySeconds = 0.02;
constexpr double kBleepFrequency = 1000;
constexpr double kBleepLevel = 0.4;
constexpr std::size_t kAnalyserWindow = 64;
constexpr std::size_t kLevelBlock = kAnalyserWindow / 2;
constexpr double kLevelGain = 4.2;

} // namespace

AudioCensorEngine::AudioCensorEngine(dsp::AudioDevice *device, Logger logger)
    : m_device(device)
    , m_logger(std::move(logger))
{
    if (!m_logger)
        m_logger = [](const std::string &text) {
            qWarning("%s", text.c_str());
        };
}

AudioCensorEngine::~AudioCensorEngine()
{
    destroy();
}

void AudioCensorEngine::warn(const std::string &message, const std::string &error) const
{
    m_logger(message + " " + error);
}

void AudioCensorEngine::init(media::AudioSource *player)
{
    if (m_attachedElement == player && m_ctx)
        return;
    // A different player: the graph built for the previous one goes with it.
    if (m_ctx)
        destroy();

    m_ctx = std::make_unique<dsp::AudioGraph>(media::kOutputRate, kAnalyserWindow);
    m_attachedElement = player;
    if (m_device) {
        if (Status opened = m_device->open(*m_ctx); !opened) {
            warn(kInitWarning, opened.error());
            return;
        }
        m_deviceOpen = true;
    }
    if (!player) {
        warn(kInitWarning, "the player has no sound to capture");
        return;
    }
    m_ctx->setSource(player);
    m_sourceNode = player;
    m_gainNode = m_ctx->masterGain();
    m_analyserNode = true;
    m_bleepGain = m_ctx->bleepGain();
    if (!m_bleepGain->setValueAtTime(0, m_ctx->currentTime()))
        warn(kInitWarning, kQueueFull);
}

void AudioCensorEngine::resumeContext()
{
    if (m_ctx && m_ctx->state() == dsp::GraphState::Suspended)
        m_ctx->resume();
}

void AudioCensorEngine::update(double timeMs, const std::vector<model::Cue> &cues, double volume)
{
    bool bleep = false;
    bool mute = false;
    const model::Cue *duck = nullptr;
    for (const model::Cue &cue : cues) {
        if (cue.type() != "audio" || !cue.enabled() || !cue.isActiveAt(timeMs))
            continue;
        const std::string action = cue.action();
        if (action == "bleep")
            bleep = true;
        else if (action == "mute")
            mute = true;
        else if (action == "duck" && !duck)
            duck = &cue;
    }
    m_activeFilterType = bleep ? "bleep" : mute ? "mute" : duck ? "duck" : "none";
    m_isMutedDueToCensor = bleep || mute;

    if (!m_ctx || !m_gainNode || !m_bleepGain)
        return;
    double target = volume;
    if (bleep || mute)
        target = 0;
    else if (duck)
        target = volume * duck->params().duckRatio.value_or(model::kDefaultDuckRatio);
    const double now = m_ctx->currentTime();
    m_gainNode->linearRampToValueAtTime(static_cast<float>(target), now + kGainRampSeconds);
    if (bleep)
        startBleep(kBleepFrequency, volume * kBleepLevel);
    else
        stopBleep();
}

AudioLevels AudioCensorEngine::getAudioLevels()
{
    if (!m_ctx || !m_analyserNode)
        return {};
    std::array<std::uint8_t, kLevelBlock> bytes{};
    m_ctx->getByteTimeDomainData(bytes);
    double sum = 0;
    for (std::uint8_t byte : bytes) {
        const double sample = (byte - 128.0) / 128.0;
        sum += sample * sample;
    }
    const double rms = std::sqrt(sum / static_cast<double>(bytes.size()));
    AudioLevels levels;
    levels.left = std::clamp(rms * kLevelGain, 0.0, 1.0);
    // The right level is not measured; it follows the left one with a little movement.
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    levels.right = std::clamp(levels.left * 0.95 + jitter(m_random), 0.0, 1.0);
    return levels;
}

void AudioCensorEngine::startBleep(double frequency, double gain)
{
    if (!m_ctx || !m_bleepGain || m_isBleeping)
        return;
    m_isBleeping = true;
    const double now = m_ctx->currentTime();
    std::optional<dsp::Oscillator> oscillator = m_ctx->createOscillator();
    if (!oscillator) {
        warn(kStartWarning, "every oscillator voice is still sounding");
        return;
    }
    if (!oscillator->frequency().setValueAtTime(static_cast<float>(frequency), now)
        || !oscillator->start(now)) {
        warn(kStartWarning, kQueueFull);
        return;
    }
    m_bleepOsc = oscillator;
    if (!m_bleepGain->cancelScheduledValues(now)
        || !m_bleepGain->linearRampToValueAtTime(static_cast<float>(gain), now + kBleepRampSeconds))
        warn(kStartWarning, kQueueFull);
}

void AudioCensorEngine::stopBleep()
{
    if (!m_isBleeping || !m_bleepGain || !m_ctx)
        return;
    m_isBleeping = false;
    const double now = m_ctx->currentTime();
    const bool faded = m_bleepGain->cancelScheduledValues(now)
                       && m_bleepGain->linearRampToValueAtTime(0, now + kBleepRampSeconds);
    if (m_bleepOsc) {
        // The voice stops itself on the graph clock once the fade is over; a failure to schedule
        // that only leaves a silent voice running, so it goes unreported.
        (void)m_bleepOsc->stop(now + kOscillatorStopDelaySeconds);
        m_bleepOsc.reset();
    }
    if (!faded)
        warn(kStopWarning, kQueueFull);
}

void AudioCensorEngine::destroy()
{
    stopBleep();
    if (m_ctx && m_ctx->state() != dsp::GraphState::Closed)
        m_ctx->close();
    if (m_deviceOpen) {
        m_device->close();
        m_deviceOpen = false;
    }
    m_gainNode.reset();
    m_bleepGain.reset();
    m_bleepOsc.reset();
    m_analyserNode = false;
    m_sourceNode = nullptr;
    if (m_ctx)
        m_ctx->setSource(nullptr);
    m_ctx.reset();
    m_attachedElement = nullptr;
}

} // namespace veilcast::playback
