#pragma once

#include <QString>

namespace veilcast::workspace {

// The libraries and devices the studio runs on, for the about view and issue reports.
struct SystemDiagnostics
{
    QString qtVersion;
    QString ffmpegVersion; // libavformat, libavcodec and libavutil
    QString sdlVersion;
    QString audioDriver;  // SDL's current audio driver, or "not started"
    QString videoDecoder; // the decoder FFmpeg picks for the media's picture, or "none"
    QString audioDecoder;
    QString platform; // the operating system
    QString screenResolution;
};

class MediaEngine;

// Reads the versions and devices now; `mediaPath` (may be empty) is probed for its decoders by
// the media engine (null while it loads: its fields then say so).
SystemDiagnostics readSystemDiagnostics(const QString &mediaPath, MediaEngine *engine);

} // namespace veilcast::workspace
