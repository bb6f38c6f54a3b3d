#pragma once

#include <string>

// The messages of the assistants (region tracking, shot cuts), as the studio and the command line
// show them.
namespace veilcast::assist {

inline constexpr char kCancelled[] = "Cancelled";
inline constexpr char kNoPictures[] = "The file has no pictures to work on.";
inline constexpr char kBoxTooSmall[] = "The box must cover at least 8 x 8 pixels of the picture.";
inline constexpr char kStartPastEnd[] = "The start time is past the end of the film.";
inline constexpr char kNothingToTrack[] = "The start and end of the tracking are the same time.";
inline constexpr char kLostNote[] = "the tracker lost the region";
inline constexpr char kLeftNote[] = "the region left the picture";
// The package that holds OpenCV's tracking module, for the message when it is not installed.
inline constexpr char kTrackingPackage[] = "libopencv-contrib406";

inline std::string cannotDecode(const std::string &detail)
{
    return "The file's pictures cannot be decoded: " + detail;
}

inline std::string trackingUnavailable(const std::string &detail)
{
    return std::string("Region tracking needs OpenCV's tracking module: install the Debian package ")
           + kTrackingPackage + " (" + detail + ")";
}

} // namespace veilcast::assist
