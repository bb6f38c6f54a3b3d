// veilcast-cli peaks [--live] MEDIA: the waveform summary the timeline draws, as a JSON list of
// levels; with --live, the multi-resolution waveform the timeline's lane reads, filled from the
// sound as the studio fills it, reported as its memory and its levels over the whole sound.
#include "tools/veilcast-cli/cli.h"
#include "ui/model/json.h"
#include "ui/playback/audio/waveformdecoder.h"
#include "ui/timeline/core/livewaveform.h"

#include <cstdio>

namespace veilcast::cli {

namespace {

int runLivePeaks(const std::string &path)
{
    timeline::LiveWaveform waveform;
    if (Status filled = media::fillLiveWaveform(path, waveform); !filled)
        return failure(filled.error());
    model::Json out = model::Json::object();
    out["memoryBytes"] = waveform.memoryBytes();
    out["sampleRate"] = waveform.sampleRate();
    model::Json levels = model::Json::array();
    // The whole sound as 800 columns, whatever its length: what the lane shows at zoom 1.
    const double lengthMs = waveform.lengthMs();
    for (const std::optional<double> &level : waveform.levels(0, lengthMs, 800))
        levels.push_back(level ? *level : -1.0);
    out["levels"] = std::move(levels);
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

} // namespace

int runPeaks(const Args &args)
{
    if (args.size() == 2 && args[0] == "--live")
        return runLivePeaks(args[1]);
    if (args.size() != 1)
        return usageError("Usage: veilcast-cli peaks [--live] MEDIA");
    const auto peaks = media::decodeWaveform(args[0]);
    if (!peaks)
        return failure(peaks.error());
    const model::Json levels(peaks.value());
    std::printf("%s\n", levels.dump().c_str());
    return 0;
}

} // namespace veilcast::cli
