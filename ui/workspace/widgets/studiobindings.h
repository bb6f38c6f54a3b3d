#pragma once

#include <functional>

namespace veilcast::playback {
class CueInspector;
class TransportBar;
class VideoViewport;
} // namespace veilcast::playback

namespace veilcast::timeline {
class Timeline;
}

namespace veilcast::workspace {

class StudioController;
class ToastStack;

// Wires a view to the controller: values flow in through the controller's signals, the view's
// intents go out to its operations.
void bindViewport(StudioController &controller, playback::VideoViewport &viewport);
// `onSubtitleMenu` answers the "CC" button (the caption quick menu).
void bindTransport(StudioController &controller, playback::TransportBar &transport,
                   std::function<void()> onSubtitleMenu);
void bindInspector(StudioController &controller, playback::CueInspector &inspector);
void bindToasts(StudioController &controller, ToastStack &toasts);
void bindTimeline(StudioController &controller, timeline::Timeline &timeline);

} // namespace veilcast::workspace
