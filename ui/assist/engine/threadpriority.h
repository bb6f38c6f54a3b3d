#pragma once

namespace veilcast::assist {

// Lowers the calling thread to the least scheduling priority, so a scan that runs in the
// background after opening never takes a core from playback. Best effort: a refusal is ignored.
void lowerThisThreadsPriority();

} // namespace veilcast::assist
