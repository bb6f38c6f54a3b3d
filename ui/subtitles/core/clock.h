#pragma once

#include <chrono>
#include <cstdint>

namespace veilcast::subtitles {

// Wall-clock milliseconds since the epoch, the stamp in run-time identifiers.
inline std::int64_t epochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace veilcast::subtitles
