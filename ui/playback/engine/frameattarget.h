#pragma once

#include "ui/playback/engine/ffmpeg.h"

#include <cstdint>

namespace veilcast::media {

// Picks the picture on screen at a seek target from decoded pictures offered in presentation
// order: the last one starting at or before the target, or the first one after it when none
// does. A picture known to cover the target ends the search at once, so nothing beyond it needs
// decoding. The player's accurate seek and single-picture decoding both go through it.
class FrameAtTarget
{
public:
    // Starts a search in stream ticks; forgets the pictures of an earlier one.
    void start(int64_t targetTicks);
    // Ends the search and lets go of the pictures.
    void stop();
    bool searching() const { return m_searching; }

    // Takes over the data of the next decoded picture. `ticks` is its start (AV_NOPTS_VALUE when
    // unknown: it is then taken as the one), `duration` its length in ticks (0 when unknown).
    // True when the search is over: found() is then the picture at the target and following()
    // the later picture that ended the search, when one did.
    bool offer(AVFrame *picture, int64_t ticks, int64_t duration);
    // The picture at the target so far; null when nothing has been offered.
    AVFrame *found() const { return m_haveFound ? m_found.get() : nullptr; }
    AVFrame *following() const { return m_haveFollowing ? m_following.get() : nullptr; }

    // Whether the pictures of a packet all end by the target, so a decoder may skip those that no
    // other picture refers to.
    bool endsBeforeTarget(int64_t pts, int64_t duration) const;

private:
    FramePtr m_found = makeFrame();
    FramePtr m_following = makeFrame();
    bool m_haveFound = false;
    bool m_haveFollowing = false;
    bool m_searching = false;
    int64_t m_target = 0;
};

} // namespace veilcast::media
