// OpenCV's CSRT tracker behind the studio's tracker interface. Built as a module the studio loads
// when the user asks for tracking, so OpenCV is needed only then.
#include "ui/assist/csrt/trackerabi.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// CSRT follows the region's position well, but its own scale search drifts the wrong way on regions
// that grow or shrink steadily (measured on generated clips). So CSRT runs at one scale and the size
// comes from comparing the region as first seen with the picture at three sizes around the last.
constexpr int kTemplateWidth = 64;
constexpr double kScaleStep = 1.03;
constexpr double kSearchMargin = 1.25;     // the compared area around the region, for small shifts
constexpr float kTemplateLearning = 0.01f; // faster learning drifted on flat regions (the demo's target)

struct CsrtTracker
{
    cv::Ptr<cv::TrackerCSRT> tracker;
    cv::Mat bgr, grey; // reused between pictures
    cv::Mat templ;     // the region in grey at kTemplateWidth, slowly following its look (CV_32F)
    cv::Size2d initialSize;
    double scale = 1;
};

cv::Size templateSize(const cv::Size2d &box)
{
    const int height = std::max(8, static_cast<int>(std::lround(kTemplateWidth * box.height / box.width)));
    return {kTemplateWidth, height};
}

// The grey area of `size` centred on `centre`, resized to `target`. Parts beyond the picture's edge
// repeat the edge (a region touching the edge is still compared); empty when most of it is outside.
cv::Mat patch(const cv::Mat &grey, cv::Point2d centre, cv::Size2d size, cv::Size target)
{
    const cv::Rect area(static_cast<int>(std::lround(centre.x - size.width / 2)),
                        static_cast<int>(std::lround(centre.y - size.height / 2)),
                        static_cast<int>(std::lround(size.width)),
                        static_cast<int>(std::lround(size.height)));
    const cv::Rect inside = area & cv::Rect(0, 0, grey.cols, grey.rows);
    if (area.width < 4 || area.height < 4 || inside.area() * 2 < area.area())
        return {};
    cv::Mat whole;
    cv::copyMakeBorder(grey(inside), whole, inside.y - area.y, area.br().y - inside.br().y, inside.x - area.x,
                       area.br().x - inside.br().x, cv::BORDER_REPLICATE);
    cv::Mat resized;
    cv::resize(whole, resized, target, 0, 0, cv::INTER_AREA);
    cv::Mat floating;
    resized.convertTo(floating, CV_32F);
    return floating;
}

// Refines the region's size (and centre) around CSRT's centre; returns the box to report.
cv::Rect2d refineScale(CsrtTracker &state, cv::Point2d centre)
{
    const cv::Size target = templateSize(state.initialSize);
    const cv::Size searched(static_cast<int>(std::lround(target.width * kSearchMargin)),
                            static_cast<int>(std::lround(target.height * kSearchMargin)));
    double bestScore = -2, bestScale = state.scale;
    cv::Point2d bestCentre = centre;
    for (double factor : {1 / kScaleStep, 1.0, kScaleStep}) {
        const double scale = state.scale * factor;
        const cv::Size2d size(state.initialSize.width * scale * kSearchMargin,
                              state.initialSize.height * scale * kSearchMargin);
        const cv::Mat area = patch(state.grey, centre, size, searched);
        if (area.empty())
            continue;
        cv::Mat scores;
        cv::matchTemplate(area, state.templ, scores, cv::TM_CCOEFF_NORMED);
        double score = 0;
        cv::Point at;
        cv::minMaxLoc(scores, nullptr, &score, nullptr, &at);
        if (score > bestScore) {
            bestScore = score;
            bestScale = scale;
            const double pixel = size.width / searched.width; // picture pixels per compared pixel
            bestCentre = centre
                         + cv::Point2d((at.x - (searched.width - target.width) / 2.0) * pixel,
                                       (at.y - (searched.height - target.height) / 2.0) * pixel);
        }
    }
    state.scale = bestScale;
    const cv::Size2d size(state.initialSize.width * bestScale, state.initialSize.height * bestScale);
    const cv::Mat seen = patch(state.grey, bestCentre, size, target);
    if (!seen.empty())
        cv::accumulateWeighted(seen, state.templ, kTemplateLearning);
    return {bestCentre.x - size.width / 2, bestCentre.y - size.height / 2, size.width, size.height};
}

cv::TrackerCSRT::Params trackerParams()
{
    cv::TrackerCSRT::Params params;
    // The size is refined outside the tracker (see refineScale).
    params.number_of_scales = 1;
    // Features over a 100-pixel template instead of 200: a quarter of the work, and the position
    // stayed within 3 % of the frame on the generated clips.
    params.template_size = 100;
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
    cv::cvtColor(picture, state.grey, cv::COLOR_BGRA2GRAY);
    return state.bgr;
}

void *createTracker(const unsigned char *bgra, int width, int height, int stride, const int box[4],
                    char *error, int errorSize)
{
    try {
        // The studio's work runs on one core per task; OpenCV's own thread pool would only compete.
        cv::setNumThreads(1);
        auto state = std::make_unique<CsrtTracker>();
        state->tracker = cv::TrackerCSRT::create(trackerParams());
        state->tracker->init(toBgr(*state, bgra, width, height, stride),
                             cv::Rect(box[0], box[1], box[2], box[3]));
        state->initialSize = cv::Size2d(box[2], box[3]);
        state->templ = patch(state->grey, cv::Point2d(box[0] + box[2] / 2.0, box[1] + box[3] / 2.0),
                             state->initialSize, templateSize(state->initialSize));
        if (state->templ.empty())
            throw std::runtime_error("the box must lie inside the picture");
        return state.release();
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
        const cv::Rect2d refined
            = refineScale(*state, cv::Point2d(found.x + found.width / 2.0, found.y + found.height / 2.0));
        box[0] = static_cast<int>(std::lround(refined.x));
        box[1] = static_cast<int>(std::lround(refined.y));
        box[2] = static_cast<int>(std::lround(refined.width));
        box[3] = static_cast<int>(std::lround(refined.height));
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
