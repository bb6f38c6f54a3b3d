#pragma once

namespace veilcast::workspace {

class MediaEngine;

// The name of the media engine module's entry: `MediaEngine *()`, the caller owns the engine and
// keeps the module loaded while it lives.
inline constexpr char kMediaEngineEntry[] = "veilcast_make_media_engine";

} // namespace veilcast::workspace
