#pragma once

#include "ui/subtitles/core/subtitlecue.h"

namespace veilcast::subtitles {

// The lines of the demonstration track "English (Demo)"; two of them hold words the profanity
// scanner finds, one repeats the number the demonstration picture shows.
SubtitleList demoSubtitles();

} // namespace veilcast::subtitles
