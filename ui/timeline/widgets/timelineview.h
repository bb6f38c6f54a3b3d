#pragma once

#include "ui/model/cue.h"
#include "ui/subtitles/core/subtitlecue.h"
#include "ui/timeline/core/livewaveform.h"
#include "ui/workspace/core/cueoperations.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::media {
class FrameSurface;
}

namespace veilcast::timeline {

// What the timeline shows, all of it owned by the studio and handed in whole.
struct TimelineInputs
{
    double durationMs = 0;
    double currentTimeMs = 0;
    std::vector<model::Cue> cues;
    subtitles::SubtitleList subtitles;
    std::optional<std::string> selectedCueId;
    std::optional<std::string> selectedSubtitleId;
    bool isStudioMode = false;
    workspace::InOutPoints points;
    workspace::TrackSwitches trackSettings;
    QString videoTitle;
    QString videoSource;
    int videoWidth = 1920;
    int videoHeight = 1080;
    // The film's hard cuts: marks on the video row and snap points.
    std::vector<double> shotCutsMs;
};

// The waveform of the master audio lane: the levels decoded so far, and a synthetic summary where
// the sound is not decoded yet or could not be.
struct TimelineWaveform
{
    std::shared_ptr<const LiveWaveform> live;
    std::vector<double> placeholder;
};

// What the timeline asks of the studio.
struct TimelineActions
{
    std::function<void(double)> onSeekMs;
    std::function<void(const std::optional<std::string> &)> onSelectCue;
    std::function<void(const std::optional<std::string> &)> onSelectSubtitle;
    std::function<void(const std::string &, double, double)> onUpdateCueTimes;
    std::function<void(const std::string &, double, double)> onUpdateSubtitleTimes;
    // kind ("blur", "bleep", "skip"), start, end, track index (always 0 from the timeline).
    std::function<void(const std::string &, double, double, int)> onAddRangedCue;
    std::function<void(const std::string &)> onDeleteCue;
    std::function<void(std::optional<double>)> onSetInPointMs;
    std::function<void(std::optional<double>)> onSetOutPointMs;
    std::function<void(const std::string &)> onToggleTrackLock;
    std::function<void(const std::string &)> onToggleTrackVisible;
    std::function<void(const std::string &)> onToggleTrackMute;
    // A drag from press to release is one undo step.
    std::function<void()> onBeginGesture;
    std::function<void()> onEndGesture;
    // Draws the frame at a time for the ruler's hover card.
    std::function<void(double seconds, std::shared_ptr<media::FrameSurface> surface,
                       std::function<void()> onDrawn)>
        onRequestFrame;
};

} // namespace veilcast::timeline
