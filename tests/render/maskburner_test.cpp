// The burnt picture against the viewport's own drawing of the same picture: the whole frame
// converted to BGRA and the masks drawn over it by MaskRenderer, as render-frame does.
#include "ui/render/engine/maskburner.h"

#include "ui/model/document.h"
#include "ui/playback/masks/maskplan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace veilcast;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Fine detail everywhere (blur and mosaic change it visibly) and colour that varies.
media::FramePtr testPicture()
{
    media::FramePtr frame = media::makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame->data[0][y * frame->linesize[0] + x]
                = static_cast<uint8_t>(48 + ((x / 3 + y / 3) % 2) * 110 + (random() % 30));
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(100 + x * 56 / (kWidth / 2));
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(156 - y * 56 / (kHeight / 2));
        }
    return frame;
}

model::CensorPlan planOf(const char *cues)
{
    auto project = model::parseProject(std::string(R"({"metadata":{},"cues":[)") + cues + "]}");
    EXPECT_TRUE(project) << project.error();
    return model::CensorPlan::build(*project);
}

// What the viewport shows at that time, at the picture's own size.
std::vector<std::uint32_t> viewportPicture(const AVFrame &picture, const model::CensorPlan &plan,
                                           model::MediaUs time)
{
    media::FrameConverter converter;
    media::VideoFramePtr frame = converter.convert(&picture, 0);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(pixels.data() + y * kWidth, frame->row(y), kWidth * 4);
    const playback::PixelSurface surface{pixels.data(), kWidth, kHeight, kWidth};
    playback::MaskRenderer renderer;
    for (const playback::PlannedMask &mask : playback::planMasks(plan, time, kWidth, kHeight, kWidth)) {
        switch (mask.kind) {
        case playback::MaskKind::Blackout:
            renderer.renderBlackout(surface, mask.rect, mask.category);
            break;
        case playback::MaskKind::Pixelate:
            renderer.renderPixelate(surface, *frame, mask.rect, mask.amount);
            break;
        case playback::MaskKind::Blur:
            renderer.renderBlur(surface, *frame, mask.rect, mask.amount);
            break;
        }
    }
    return pixels;
}

std::vector<std::uint32_t> asPixels(const AVFrame &picture)
{
    media::FrameConverter converter;
    media::VideoFramePtr frame = converter.convert(&picture, 0);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(pixels.data() + y * kWidth, frame->row(y), kWidth * 4);
    return pixels;
}

struct Difference
{
    double mean = 0;
    int max = 0;
};

Difference compare(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b)
{
    Difference d;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int delta = std::abs(static_cast<int>((a[i] >> shift) & 0xff)
                                       - static_cast<int>((b[i] >> shift) & 0xff));
            sum += delta;
            d.max = std::max(d.max, delta);
        }
    d.mean = sum / (static_cast<double>(a.size()) * 3);
    return d;
}

TEST(MaskBurner, DrawsWhatTheViewportDraws)
{
    struct Case
    {
        const char *name;
        const char *cues;
        double atMs;
    };
    const Case cases[] = {
        {"three blurs apart",
         R"({"id":"a","type":"video","action":"blur","startMs":0,"endMs":1000,"box":{"x":0.02,"y":0.05,"w":0.25,"h":0.3}},
            {"id":"b","type":"video","action":"blur","startMs":0,"endMs":1000,"box":{"x":0.6,"y":0.1,"w":0.3,"h":0.3},"params":{"blurRadius":6}},
            {"id":"c","type":"video","action":"blur","startMs":0,"endMs":1000,"box":{"x":0.3,"y":0.6,"w":0.35,"h":0.35}})",
         500},
        {"a blur over a black box shows blurred picture, never a blurred black box",
         R"({"id":"a","type":"video","action":"blackout","startMs":0,"endMs":1000,"box":{"x":0.1,"y":0.1,"w":0.5,"h":0.5}},
            {"id":"b","type":"video","action":"blur","startMs":0,"endMs":1000,"box":{"x":0.3,"y":0.3,"w":0.5,"h":0.5}})",
         500},
        {"mosaic at the frame's edge",
         R"({"id":"a","type":"video","action":"pixelate","startMs":0,"endMs":1000,"box":{"x":0.8,"y":0.7,"w":0.4,"h":0.5},"params":{"pixelBlockSize":12}})",
         1000},
        {"a keyframed box between its keyframes",
         R"({"id":"a","type":"video","action":"blur","startMs":0,"endMs":4000,"box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2},
             "keyframes":[{"id":"k1","timeMs":1000,"box":{"x":0.0,"y":0.1,"w":0.2,"h":0.2}},
                          {"id":"k2","timeMs":3000,"box":{"x":0.7,"y":0.5,"w":0.3,"h":0.4}}]})",
         1900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const model::CensorPlan plan = planOf(c.cues);
        const model::MediaUs time = model::mediaUsFromMs(c.atMs);
        media::FramePtr original = testPicture();
        media::FramePtr burnt = testPicture();
        render::MaskBurner burner;
        ASSERT_TRUE(burner.burn(*burnt, plan, time));

        const auto expected = viewportPicture(*original, plan, time);
        const auto untouched = asPixels(*original);
        const auto got = asPixels(*burnt);
        // The masks changed the picture a lot, and the burn matches the viewport but for the
        // colour round trip and the halved chroma at mask edges.
        EXPECT_GT(compare(untouched, expected).mean, 3.0);
        const Difference d = compare(got, expected);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LE(d.max, 12);
        // Outside the masks the picture's brightness is not even converted: every byte stays.
        const auto masks = playback::planMasks(plan, time, kWidth, kHeight, kWidth);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool covered = false;
                for (const auto &mask : masks) {
                    const playback::PixelSpan span = playback::coveredPixels(mask.rect, kWidth, kHeight);
                    covered = covered || (x >= span.x0 && x < span.x1 && y >= span.y0 && y < span.y1);
                }
                if (!covered) {
                    ASSERT_EQ(burnt->data[0][y * burnt->linesize[0] + x],
                              original->data[0][y * original->linesize[0] + x])
                        << x << "," << y;
                }
            }
    }
}

TEST(MaskBurner, LeavesAPictureWithoutMasksAlone)
{
    const model::CensorPlan plan
        = planOf(R"({"id":"a","type":"video","action":"blackout","startMs":1000,"endMs":2000})");
    media::FramePtr original = testPicture();
    media::FramePtr picture = testPicture();
    render::MaskBurner burner;
    ASSERT_TRUE(burner.burn(*picture, plan, model::mediaUsFromMs(999)));
    EXPECT_EQ(compare(asPixels(*picture), asPixels(*original)).max, 0);
    ASSERT_TRUE(burner.burn(*picture, plan, model::mediaUsFromMs(2000)));
    EXPECT_GT(compare(asPixels(*picture), asPixels(*original)).mean, 5.0);
}

} // namespace
