#pragma once

#include "ui/model/result.h"

namespace veilcast::playback::dsp {

class AudioGraph;

// Whatever renders a graph on an audio thread: the SDL output in the studio, nothing at all in
// tests that render offline. The graph must outlive the time between open() and close().
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    virtual Status open(AudioGraph &graph) = 0;
    // Stops rendering; when it returns the audio thread no longer touches the graph.
    virtual void close() = 0;
};

} // namespace veilcast::playback::dsp
