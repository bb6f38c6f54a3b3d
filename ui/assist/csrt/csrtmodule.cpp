// OpenCV's CSRT tracker behind the studio's tracker interface. Built as a module the studio loads
// when the user asks for tracking, so OpenCV is needed only then.
#include "ui/assist/csrt/trackerabi.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/tracking.hpp>

#include <cstdio>
#include <exception>

namespace {

struct CsrtTracker
{
    cv::Ptr<cv::TrackerCSRT> tracker;
    cv::Mat bgr; // reused between pictures
};

cv::TrackerCSRT::Params trackerParams()
{
    cv::TrackerCSRT::Params params;
    // Fewer scales than the default 33: a region grows or shrinks little between two pictures, and
    // the scale search is the tracker's largest cost after the features.
    params.number_of_scales = 17;
    // The foreground mask it would learn costs four times the rest of a picture's work, for a
    // small gain in accuracy on the regions people blur (faces, signs, screens).
    params.use_segmentation = false;
    return params;
}

const cv::Mat &toBgr(CsrtTracker &state, const unsigned char *bgra, int width, int height, int stride)
{
    const cv::Mat picture(height, width, CV_8UC4, const_cast<unsigned char *>(bgra),
                          static_cast<size_t>(stride));
    cv::cvtColor(picture, state.bgr, cv::COLOR_BGRA2BGR);
    return state.bgr;
}

void *createTracker(const unsigned char *bgra, int width, int height, int stride, const int box[4],
                    char *error, int errorSize)
{
    try {
        // The studio's work runs on one core per task; OpenCV's own thread pool would only compete.
        cv::setNumThreads(1);
        auto *state = new CsrtTracker;
        state->tracker = cv::TrackerCSRT::create(trackerParams());
        state->tracker->init(toBgr(*state, bgra, width, height, stride),
                             cv::Rect(box[0], box[1], box[2], box[3]));
        return state;
    } catch (const std::exception &failure) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s", failure.what());
        return nullptr;
    }
}

int updateTracker(void *tracker, const unsigned char *bgra, int width, int height, int stride, int box[4])
{
    auto *state = static_cast<CsrtTracker *>(tracker);
    try {
        cv::Rect found;
        if (!state->tracker->update(toBgr(*state, bgra, width, height, stride), found))
            return 0;
        box[0] = found.x;
        box[1] = found.y;
        box[2] = found.width;
        box[3] = found.height;
        return 1;
    } catch (const std::exception &) {
        return 0;
    }
}

void destroyTracker(void *tracker)
{
    delete static_cast<CsrtTracker *>(tracker);
}

constexpr VeilcastTrackerApi kApi{kVeilcastTrackerApiVersion, createTracker, updateTracker, destroyTracker};

} // namespace

extern "C" __attribute__((visibility("default"))) const VeilcastTrackerApi *veilcast_tracker_api(void)
{
    return &kApi;
}
