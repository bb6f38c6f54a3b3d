#include "ui/playback/engine/audiofilter.h"

#include <gtest/gtest.h>

using veilcast::media::AudioFilter;
using veilcast::media::FramePtr;
using veilcast::media::makeFrame;

namespace {

FramePtr stereoFrame(bool layoutKnown)
{
    FramePtr frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = 48000;
    frame->nb_samples = 1024;
    if (layoutKnown) {
        av_channel_layout_default(&frame->ch_layout, 2);
    } else {
        frame->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
        frame->ch_layout.nb_channels = 2;
    }
    return frame;
}

// The graph holds the time-stretch's state and the media time is counted from its first frame, so
// it must survive frames that match it, including ones whose channel layout the file leaves
// unspecified (two channels, no names: what Matroska gives for raw float sound).
TEST(AudioFilter, KeepsItsGraphForFramesLikeTheFirstAndRebuildsForARateChange)
{
    for (bool layoutKnown : {true, false}) {
        AudioFilter filter;
        FramePtr frame = stereoFrame(layoutKnown);
        ASSERT_TRUE(filter.needsConfigure(frame.get(), 1.5));
        ASSERT_TRUE(filter.configure(frame.get(), 1.5).ok());
        EXPECT_FALSE(filter.needsConfigure(stereoFrame(layoutKnown).get(), 1.5))
            << "layout known " << layoutKnown;
        EXPECT_TRUE(filter.needsConfigure(frame.get(), 1.0));
    }
}

} // namespace
