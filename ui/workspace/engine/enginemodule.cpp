// The entry of the media engine module: the studio loads this library once its window is on
// screen and asks it for the engine.
#include "ui/workspace/engine/enginemodule.h"
#include "ui/workspace/engine/studioengine.h"

extern "C" __attribute__((visibility("default"))) veilcast::workspace::MediaEngine *
veilcast_make_media_engine()
{
    return new veilcast::workspace::StudioEngine();
}
