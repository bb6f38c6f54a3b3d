#pragma once

#include <QString>

namespace veilcast::playback {

// A subtitle line as the picture shows it.
struct ViewportSubtitle
{
    double startMs = 0;
    double endMs = 0;
    QString text;
};

} // namespace veilcast::playback
