#pragma once

#include "ui/model/cue.h"

#include <string>
#include <vector>

// The sums behind the transport bar's hover preview: its time, its size, where it stands and
// which cues it names.
namespace veilcast::playback {

// Whole seconds as MM:SS, with hours in front from one hour on; negative times count as 0.
std::string formatPreviewTime(double ms);

struct PreviewCardSize
{
    int width = 0;
    int height = 0;
    bool operator==(const PreviewCardSize &) const = default;
};

inline constexpr int kPreviewCardWidth = 180;

// The target width within 100..480, and the height that keeps the video's aspect (16:9 when the
// video's size is unknown).
PreviewCardSize computePreviewCardSize(double videoWidth, double videoHeight,
                                       double targetWidth = kPreviewCardWidth);

struct PreviewCardPlacement
{
    int left = 0;             // from the left of the bar
    double arrowPercent = 50; // where the arrow points, across the card's width
};

// Centres the card on the hovered spot while it stays `margin` inside the bar; the arrow keeps
// pointing at the spot, within 10..90 % of the card.
PreviewCardPlacement computePreviewCardPlacement(double hoverX, double containerWidth, double cardWidth,
                                                 double margin = 8);

// "1.78:1" for 1920 x 1080; "16:9" when the size is unknown.
std::string previewAspectText(int videoWidth, int videoHeight);

enum class BadgeTone { Amber, Green, Purple };

struct PreviewBadge
{
    std::string text; // the action in upper case
    BadgeTone tone = BadgeTone::Purple;
    bool operator==(const PreviewBadge &) const = default;
};

// The first two enabled cues covering the time, in list order: amber for a skip, green for a
// bleep or mute, purple for the others.
std::vector<PreviewBadge> previewBadges(const std::vector<model::Cue> &cues, double timeMs);

} // namespace veilcast::playback
