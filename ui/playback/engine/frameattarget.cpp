/*
 * Implements the search with two frame slots: offer() moves each picture into m_found, dropping
 * the one before, until one lies past the target or is known to cover it; a later picture arriving
 * after a found one goes to m_following instead, so the found picture is kept.
 */
#include "ui/playback/engine/frameattarget.h"

namespace veilcast::media {

void FrameAtTarget::start(int64_t targetTicks)
{
    stop();
    m_target = targetTicks;
    m_searching = true;
}

void FrameAtTarget::stop()
{
    av_frame_unref(m_found.get());
    av_frame_unref(m_following.get());
    m_haveFound = m_haveFollowing = false;
    m_searching = false;
}

bool FrameAtTarget::offer(AVFrame *picture, int64_t ticks, int64_t duration)
{
    if (!m_searching) {
        av_frame_unref(picture);
        return true;
    }
    const bool known = ticks != AV_NOPTS_VALUE;
    if (known && ticks > m_target && m_haveFound) {
        // The one before was on screen at the target.
        av_frame_move_ref(m_following.get(), picture);
        m_haveFollowing = true;
        m_searching = false;
        return true;
    }
    av_frame_unref(m_found.get());
    av_frame_move_ref(m_found.get(), picture);
    m_haveFound = true;
    // Example: with target 100, a picture at 90 lasting 20 ends the search, since 100 < 110; with
    // duration 0 the search goes on until a picture starts after 100.
    if (!known || ticks > m_target || (duration > 0 && m_target < ticks + duration))
        m_searching = false;
    return !m_searching;
}

bool FrameAtTarget::endsBeforeTarget(int64_t pts, int64_t duration) const
{
    return m_searching && pts != AV_NOPTS_VALUE && duration > 0 && pts + duration <= m_target;
}

} // namespace veilcast::media
