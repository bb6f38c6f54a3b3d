#pragma once

#include "ui/assist/core/trackrequest.h"
#include "ui/assist/csrt/trackerabi.h"
#include "ui/model/result.h"
#include "ui/playback/engine/videoframe.h"

#include <memory>
#include <optional>
#include <string>

namespace veilcast::assist {

// The loaded tracker module (OpenCV's CSRT). Loading it is the moment a machine without OpenCV
// finds out, so its failure names the package to install.
class TrackerModule
{
public:
    // From beside the program, its ../lib/veilcast, or the build tree.
    static Result<std::shared_ptr<const TrackerModule>> load();
    static Result<std::shared_ptr<const TrackerModule>> loadFile(const std::string &file);
    ~TrackerModule();
    TrackerModule(const TrackerModule &) = delete;
    TrackerModule &operator=(const TrackerModule &) = delete;

    const VeilcastTrackerApi &api() const { return *m_api; }

private:
    TrackerModule(void *handle, const VeilcastTrackerApi *api)
        : m_handle(handle)
        , m_api(api)
    {}
    void *m_handle;
    const VeilcastTrackerApi *m_api;
};

// One region followed from picture to picture; the pictures all have the size of the first.
class RegionFollower
{
public:
    static Result<std::unique_ptr<RegionFollower>> start(std::shared_ptr<const TrackerModule> module,
                                                         const media::VideoFrame &first, const PixelBox &box);
    ~RegionFollower();
    RegionFollower(const RegionFollower &) = delete;
    RegionFollower &operator=(const RegionFollower &) = delete;

    // The region in the next picture, or nothing when the tracker lost it.
    std::optional<PixelBox> follow(const media::VideoFrame &picture);

private:
    RegionFollower(std::shared_ptr<const TrackerModule> module, void *tracker)
        : m_module(std::move(module))
        , m_tracker(tracker)
    {}
    std::shared_ptr<const TrackerModule> m_module; // kept loaded while the tracker lives
    void *m_tracker;
};

} // namespace veilcast::assist
