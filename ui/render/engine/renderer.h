#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/result.h"
#include "ui/render/core/renderprogress.h"
#include "ui/render/engine/maskburner.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::render {

struct RenderRequest
{
    std::string source;
    std::string output; // its extension chooses the container and codecs
    std::optional<int> crf;
    std::optional<std::string> preset;
    // MP4 and MOV only: written as fragments, each with its own small index, so memory stays flat
    // however long the film; without it the whole index is kept and written at the front at the
    // end, as the exported command does. Matroska and WebM are flat either way.
    bool fragmented = false;
};

struct RenderHooks
{
    // Called on the rendering thread a few times a second, and once more at the end.
    std::function<void(const RenderProgress &)> progress;
    // Set from any thread to stop the render; nothing is left under the output's name.
    const std::atomic<bool> *cancel = nullptr;
    // Writes the captions of black boxes (needs fonts); without one they carry none.
    SurfaceCaptionPainter caption;
};

struct RenderReport
{
    bool cancelled = false; // the user stopped it: not an error, and no output
    std::int64_t frames = 0;
    double outputSeconds = 0;
    // What of the document or the source does not reach the output, in plain words.
    std::vector<std::string> notes;
};

// Burns the censor plan into a new file: the source is demuxed and decoded, every picture gets
// the masks of its own media time, the sound runs through the preview's censor envelope, skip
// stretches are cut from both with continuous time, and the result is encoded and written beside
// the output under a temporary name, renamed when whole. Runs on the calling thread, which it
// blocks; the work itself runs on a demuxer, a picture decoder, a picture encoder and a sound
// thread joined by bounded queues, plus the codecs' own frame threads. The source is only read.
Result<RenderReport> renderCensored(const RenderRequest &request, const model::CensorPlan &plan,
                                    const RenderHooks &hooks = {});

// A render as a value (renderCensored, or one reached through the studio's loaded engine).
using RenderFunction = std::function<Result<RenderReport>(const RenderRequest &, const model::CensorPlan &,
                                                          const RenderHooks &)>;

} // namespace veilcast::render
