#pragma once

#include "ui/model/cue.h"
#include "ui/playback/widgets/videoviewport.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::playback::testing {

inline model::Cue cueFrom(const std::string &json)
{
    return model::Cue(model::Json::parse(json));
}

// A picture of fixed noise (320 x 180 unless told): smoothing and cell structure both show in it;
// each channel's values spread with a deviation of about 74.
inline media::VideoFramePtr noisePicture(int width = 320, int height = 180)
{
    auto frame = std::make_shared<media::VideoFrame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->pixels.resize(static_cast<size_t>(frame->stride) * height);
    std::uint32_t state = 12345;
    for (size_t i = 0; i < frame->pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        frame->pixels[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return frame;
}

// A viewport of 640 x 360 (the picture fills it) showing a noise picture, wired to a tiny
// stand-in for the controller that records intents and feeds the changes back.
struct ViewportHarness
{
    VideoViewport viewport;
    media::VideoFramePtr frame = noisePicture();
    std::vector<model::Cue> cues;
    std::optional<std::string> selected;
    std::vector<std::optional<std::string>> selections;
    std::vector<model::Cue> updates;
    std::vector<model::MaskBox> added;
    std::vector<double> skips;
    std::vector<std::string> deleted;
    std::vector<model::Cue> duplicated;
    int deselected = 0;

    explicit ViewportHarness(std::vector<model::Cue> initial = {}, const std::string &mode = "studio")
        : cues(std::move(initial))
    {
        viewport.resize(640, 360);
        viewport.setVideoSize(320, 180);
        viewport.setVideoSource(QStringLiteral("test.mp4"));
        viewport.setFrameSource([this] { return frame; });
        viewport.setMode(mode);
        viewport.setCues(cues);
        VideoViewport::Callbacks callbacks;
        callbacks.onSelectCue = [this](const std::optional<std::string> &id) {
            selections.push_back(id);
            selected = id;
            viewport.setSelectedCueId(id);
        };
        callbacks.onUpdateCue = [this](const model::Cue &cue) {
            updates.push_back(cue);
            for (auto &existing : cues)
                if (existing.id() == cue.id())
                    existing = cue;
            viewport.setCues(cues);
        };
        callbacks.onAddBoxCue = [this](const model::MaskBox &box) {
            added.push_back(box);
        };
        callbacks.onManualSkip = [this](double ms) {
            skips.push_back(ms);
        };
        callbacks.onDeleteCue = [this](const std::string &id) {
            deleted.push_back(id);
        };
        callbacks.onDuplicateCue = [this](const model::Cue &cue) {
            duplicated.push_back(cue);
        };
        callbacks.onDeselect = [this] {
            ++deselected;
            selected.reset();
            viewport.setSelectedCueId(std::nullopt);
        };
        viewport.setCallbacks(callbacks);
    }

    // The picture of media time `ms` on screen with the clock at `clockMs` (the same by default):
    // masks follow the picture, badges and subtitles the clock.
    void showAt(double ms, std::optional<double> clockMs = std::nullopt)
    {
        auto stamped = std::make_shared<media::VideoFrame>(*frame);
        stamped->timeSeconds = ms / 1000;
        frame = std::move(stamped);
        viewport.setCurrentTimeMs(clockMs.value_or(ms));
        viewport.refreshFrame();
    }

    void select(const std::string &id)
    {
        selected = id;
        viewport.setSelectedCueId(id);
    }

    QImage shot() { return viewport.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

inline int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace veilcast::playback::testing
