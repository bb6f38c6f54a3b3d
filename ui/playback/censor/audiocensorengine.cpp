/*
 * Builds an audio graph for one player's sound, hands it the censor plan and the user's volume,
 * and reports the filter active at the heard media time and the stereo output levels. The plan and
 * volume are kept on the engine even while no graph exists, so init gives each new graph the
 * latest values. init reuses the graph for the same player and otherwise tears down the old one
 * first. destroy undoes init step by step, and the destructor calls it.
 */
#include "ui/playback/censor/audiocensorengine.h"

#include "ui/playback/dsp/audiodevice.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace veilcast::playback {

namespace {

constexpr char kInitWarning[] = "The sound output could not be opened for the censored preview:";

// The analyser keeps 64 frames per channel; the level meter reads blocks of half that, 32 samples
// per side.
constexpr std::size_t kAnalyserWindow = 64;
constexpr std::size_t kLevelBlock = kAnalyserWindow / 2;
constexpr double kLevelGain = 4.2;

// The meter's reading of one side: the RMS of the samples as analyser bytes, scaled and clamped.
double levelOf(std::span<const float> samples)
{
    // Each sample goes through the analyser's byte form and back to -1..1 around 128. For example,
    // a steady byte of 136 gives 0.0625, times 4.2 is 0.2625; a byte of 160 gives 0.25, times 4.2
    // is 1.05, which is clamped to 1.
    double sum = 0;
    for (float sample : samples) {
        const double centred = (dsp::AudioGraph::toAnalyserByte(sample) - 128.0) / 128.0;
        sum += centred * centred;
    }
    return std::clamp(std::sqrt(sum / static_cast<double>(samples.size())) * kLevelGain, 0.0, 1.0);
}

const char *filterName(model::AudioFilter filter)
{
    // None, and any value not listed, falls through to "none".
    switch (filter) {
    case model::AudioFilter::Mute:
        return "mute";
    case model::AudioFilter::Bleep:
        return "bleep";
    case model::AudioFilter::Duck:
        return "duck";
    case model::AudioFilter::None:
        break;
    }
    return "none";
}

} // namespace

AudioCensorEngine::AudioCensorEngine(dsp::AudioDevice *device, Logger logger)
    : m_device(device)
    , m_logger(std::move(logger))
{
    // With no logger given, warnings go to qWarning.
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
    // A repeated init for the player already attached keeps the running graph.
    if (m_attachedPlayer == player && m_ctx)
        return;
    // A different player: the graph built for the previous one goes with it.
    if (m_ctx)
        destroy();

    // The new graph gets the stored plan and volume, so a setPlan or update made before init still
    // takes effect.
    m_ctx = std::make_unique<dsp::AudioGraph>(media::kOutputRate, kAnalyserWindow);
    m_attachedPlayer = player;
    m_ctx->setPlan(m_plan);
    m_ctx->setVolume(static_cast<float>(m_volume));
    if (m_device) {
        // On failure m_deviceOpen stays false, so destroy never closes a device that was not
        // opened; the graph is kept but no source is attached.
        if (Status opened = m_device->open(*m_ctx); !opened) {
            warn(kInitWarning, opened.error());
            return;
        }
        m_deviceOpen = true;
    }
    // Without a player the graph exists but m_connected stays false, so levels read 0 and
    // isBleeping stays false.
    if (!player) {
        warn(kInitWarning, "the player has no sound to capture");
        return;
    }
    m_ctx->setSource(player);
    m_connected = true;
}

void AudioCensorEngine::resumeContext()
{
    if (m_ctx && m_ctx->state() == dsp::GraphState::Suspended)
        m_ctx->resume();
}

void AudioCensorEngine::setPlan(model::CensorPlanPtr plan)
{
    m_plan = std::move(plan);
    if (m_ctx)
        m_ctx->setPlan(m_plan);
}

void AudioCensorEngine::update(double timeMs, double volume)
{
    // Without a plan nothing is filtered; otherwise the segment is looked up at the heard time
    // converted to media microseconds.
    const model::AudioFilter filter
        = m_plan ? m_plan->audioSegmentAt(model::mediaUsFromMs(timeMs)).filter : model::AudioFilter::None;
    m_activeFilterType = filterName(filter);
    // Duck counts as neither muted nor bleeping; a bleep is reported only while the player's sound
    // actually runs through the graph.
    m_isMutedDueToCensor = filter == model::AudioFilter::Bleep || filter == model::AudioFilter::Mute;
    m_isBleeping = m_connected && filter == model::AudioFilter::Bleep;
    m_volume = volume;
    if (!m_ctx)
        return;
    m_ctx->setVolume(static_cast<float>(volume));
    m_ctx->releaseOldPlans();
}

AudioLevels AudioCensorEngine::getAudioLevels()
{
    // m_connected is set only after m_ctx exists and is cleared before it is reset, so m_ctx is
    // non-null below.
    if (!m_connected)
        return {};
    std::array<float, kLevelBlock> left{};
    std::array<float, kLevelBlock> right{};
    m_ctx->getStereoTimeDomainData(left, right);
    return {levelOf(left), levelOf(right)};
}

void AudioCensorEngine::destroy()
{
    // Each step checks its own state, so calling destroy twice, or before init, only clears the
    // flags again. The graph is closed before its device, and its source detached before the graph
    // is freed.
    m_isBleeping = false;
    if (m_ctx && m_ctx->state() != dsp::GraphState::Closed)
        m_ctx->close();
    if (m_deviceOpen) {
        m_device->close();
        m_deviceOpen = false;
    }
    if (m_ctx)
        m_ctx->setSource(nullptr);
    m_connected = false;
    m_ctx.reset();
    m_attachedPlayer = nullptr;
}

} // namespace veilcast::playback
