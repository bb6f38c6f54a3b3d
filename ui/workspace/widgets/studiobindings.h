#pragma once

namespace veilcast::playback {
class VideoViewport;
}

namespace veilcast::workspace {

class PlainTransport;
class StudioController;

// Wires a view to the controller: values flow in through the controller's signals, the view's
// intents go out to its operations.
void bindViewport(StudioController &controller, playback::VideoViewport &viewport);
void bindTransport(StudioController &controller, PlainTransport &transport);

} // namespace veilcast::workspace
