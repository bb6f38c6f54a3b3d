#pragma once

#include "ui/model/project.h"

#include <string>
#include <vector>

namespace veilcast::exporters {

// A stretch of the media to play between skips; part numbers count kept segments from 1.
struct PlaySegment
{
    double startMs = 0;
    double endMs = 0;
    int partNumber = 1;

    bool operator==(const PlaySegment &) const = default;
};

// The parts between the enabled skip cues. Skips within 100 ms of each other merge, and pieces
// of 200 ms or less are dropped; when nothing is left the whole media plays.
std::vector<PlaySegment> computePlaySegments(const model::Project &project);

// An XSPF playlist for VLC that plays the media as its play segments.
std::string generateXspfPlaylist(const model::Project &project);

// The location of a media file as the playlist names it, built as a URL: a relative name stays
// relative, an absolute one (POSIX or a Windows drive) becomes a file URL, and every character
// that a URL gives a meaning ("#", "?", "%", blanks, non-ASCII letters) is percent-encoded, so the
// player opens exactly that file.
std::string xspfLocation(std::string_view fileName);

} // namespace veilcast::exporters
