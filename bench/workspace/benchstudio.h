#pragma once

#include "bench/workspace/benchdocument.h"
#include "bench/workspace/benchplayback.h"
#include "ui/workspace/studiocontroller.h"

#include <memory>

namespace veilcast::bench {

// The studio in the editor with the 5,000-cue document open, the dragged cue selected and the
// paused player standing inside it, so its mask is on the picture.
struct Studio
{
    Studio()
        : original(*bigProject(5000).findCue(draggedCueId()))
        , controller(std::make_unique<BenchPlayback>(original.startMs() + 200))
    {
        controller.setProject(bigProject(5000));
        controller.onSetMode("studio");
        controller.onSelectCue(draggedCueId());
    }

    // The dragged cue moved by `step` × 3 ms, 0 to 147 ms, so consecutive steps always differ
    // and the cue still covers the player's time.
    model::Cue moved(int step) const
    {
        const double by = (step % 50) * 3.0;
        return model::Cue(original).setStartMs(original.startMs() + by).setEndMs(original.endMs() + by);
    }

    const model::Cue original;
    workspace::StudioController controller;
};

} // namespace veilcast::bench
