#include "ui/workspace/sessionplayback.h"

#include "ui/playback/engine/ffmpeg.h"

namespace veilcast::workspace {

namespace {

// The name FFmpeg gives the first video stream's codec, for the codec notice; empty when the
// file cannot even be read.
std::string videoCodecName(const std::string &path)
{
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return {};
    media::FormatContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return {};
    return avcodec_get_name(format->streams[index]->codecpar->codec_id);
}

playback::PlayerErrorKind viewKind(media::PlayerErrorKind kind)
{
    switch (kind) {
    case media::PlayerErrorKind::FormatNotSupported:
        return playback::PlayerErrorKind::FormatNotSupported;
    case media::PlayerErrorKind::DecodeError:
        return playback::PlayerErrorKind::DecodeError;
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
    m_path = path;
    m_codec.reset();
    m_session.openMedia(path, startMs);
}

std::optional<PlaybackPort::Failure> SessionPlayback::failure() const
{
    const auto &error = m_session.error();
    if (!error)
        return std::nullopt;
    if (!m_codec)
        m_codec = videoCodecName(m_path);
    return Failure{viewKind(error->kind), *m_codec};
}

} // namespace veilcast::workspace
