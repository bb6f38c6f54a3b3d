#pragma once

#include "ui/playback/masks/pixelsurface.h"

#include <string>

namespace veilcast::render {

// A black box's caption written onto a render's surface with the viewport's own font and colour
// (see paintBlackoutCaption). Fonts need a Gui application; any thread may call it.
void paintSurfaceCaption(const playback::PixelSurface &surface, const playback::PixelRect &rect,
                         const std::string &text);

} // namespace veilcast::render
