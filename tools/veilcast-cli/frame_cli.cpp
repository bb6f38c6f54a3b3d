// The frame command: one picture of a film written as PNG. It runs in veilcast-cli-decode, which
// loads only the decoding libraries, so a picture from a cold start costs little more than the
// decode itself.
#include "tools/veilcast-cli/cli.h"
#include "ui/playback/engine/framedecoder.h"
#include "ui/playback/engine/pngwriter.h"

#include <variant>

namespace veilcast::cli {

int runFrame(const Args &args)
{
    std::string media;
    std::optional<double> seconds;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (media.empty())
            media = args[i];
        else if (!seconds && (seconds = parseSeconds(args[i])))
            continue;
        else
            return usageError("Unexpected argument: " + args[i]);
    }
    if (media.empty() || !seconds || output.empty())
        return usageError("Usage: veilcast-cli frame MEDIA SECONDS -o OUT.png");

    // The decoder the previews use, on this thread: no worker to start and no first picture
    // decoded before the wanted one, as the previews' requester would.
    auto opened = media::FrameDecoder::open(media);
    if (auto *error = std::get_if<media::PlayerError>(&opened))
        return failure(error->message);
    media::FrameDecoder &decoder = *std::get<std::unique_ptr<media::FrameDecoder>>(opened);
    if (decoder.width() <= 0 || decoder.height() <= 0)
        return failure(media + ": no video stream");
    const media::VideoFramePtr picture = decoder.decodeAt(*seconds);
    if (!picture)
        return failure(media + ": no picture could be decoded at " + args[1]);
    Status written = media::writePng(*picture, output);
    if (!written)
        return failure(written.error());
    return 0;
}

} // namespace veilcast::cli
