#pragma once

// The C interface between the studio and its loadable tracker module, which alone links OpenCV.
// Pictures are 32-bit pixels in memory order B, G, R, A; boxes are {x, y, width, height} in pixels.
extern "C" {

struct VeilcastTrackerApi
{
    int version; // kVeilcastTrackerApiVersion of the module's build
    // A tracker following `box` from this picture on; null with the reason in `error` on failure.
    void *(*create)(const unsigned char *bgra, int width, int height, int stride, const int box[4],
                    char *error, int errorSize);
    // Follows the region into the next picture: 1 with `box` updated, 0 when the region is lost.
    int (*update)(void *tracker, const unsigned char *bgra, int width, int height, int stride, int box[4]);
    void (*destroy)(void *tracker);
};

// The one symbol the module exports.
const VeilcastTrackerApi *veilcast_tracker_api(void);
}

inline constexpr int kVeilcastTrackerApiVersion = 1;
inline constexpr char kVeilcastTrackerSymbol[] = "veilcast_tracker_api";
inline constexpr char kVeilcastTrackerModule[] = "libveilcast_csrt.so";
