// veilcast-cli peaks MEDIA: the waveform summary the timeline draws, as a JSON list of levels.
#include "tools/veilcast-cli/cli.h"
#include "ui/model/json.h"
#include "ui/playback/audio/waveformdecoder.h"

#include <cstdio>

namespace veilcast::cli {

int runPeaks(const Args &args)
{
    if (args.size() != 1)
        return usageError("Usage: veilcast-cli peaks MEDIA");
    const auto peaks = media::decodeWaveform(args[0]);
    if (!peaks)
        return failure(peaks.error());
    const model::Json levels(peaks.value());
    std::printf("%s\n", levels.dump().c_str());
    return 0;
}

} // namespace veilcast::cli
