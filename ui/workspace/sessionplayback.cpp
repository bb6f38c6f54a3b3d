/*
 * Maps the controller's port onto the playback session, adding the conversions the session does
 * not offer directly.
 */
#include "ui/workspace/sessionplayback.h"

namespace veilcast::workspace {

namespace {

// Converts the engine's error kinds to the view's; any kind not listed falls to Other.
playback::PlayerErrorKind viewKind(media::PlayerErrorKind kind)
{
    switch (kind) {
    case media::PlayerErrorKind::FormatNotSupported:
        return playback::PlayerErrorKind::FormatNotSupported;
    case media::PlayerErrorKind::DecodeError:
        return playback::PlayerErrorKind::DecodeError;
    case media::PlayerErrorKind::FileNotFound:
        return playback::PlayerErrorKind::FileNotFound;
    case media::PlayerErrorKind::Other:
        break;
    }
    return playback::PlayerErrorKind::Other;
}

} // namespace

SessionPlayback::SessionPlayback() = default;
SessionPlayback::~SessionPlayback() = default;

void SessionPlayback::openMedia(const std::string &path, double startMs)
{
    m_session.openMedia(path, startMs);
}

void SessionPlayback::setVolume(double volume)
{
    // The mute is read before setting the volume because setting it unmutes; for example, muted at
    // 0.8, setVolume(0.5) leaves 0.5 still muted.
    const bool muted = m_session.muted();
    m_session.setVolume(volume); // clears the mute, as a volume change from the slider does
    if (muted)
        m_session.toggleMute();
}

void SessionPlayback::setMuted(bool muted)
{
    // The session only offers a toggle, so it is flipped just when the state differs; asking for
    // the current state twice does nothing.
    if (m_session.muted() != muted)
        m_session.toggleMute();
}

std::pair<double, double> SessionPlayback::audioLevels()
{
    const playback::AudioLevels levels = m_session.audioEngine().getAudioLevels();
    return {levels.left, levels.right};
}

std::optional<PlaybackPort::Failure> SessionPlayback::failure() const
{
    const auto &error = m_session.error();
    if (!error)
        return std::nullopt;
    // Converted to the port's own type, so callers never see the engine's error kinds.
    return Failure{viewKind(error->kind), error->codec};
}

} // namespace veilcast::workspace
