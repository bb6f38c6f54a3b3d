// The render's pictures against render-frame: every picture of the output equals the censored
// picture render-frame draws for the same moment of the source, within encoding error.
#include "tests/render/renderclips.h"
#include "ui/playback/engine/framedecoder.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::rendertest;

namespace {

constexpr const char *kMaskDocument = R"({"metadata":{"title":"masks"},"cues":[
  {"id":"a","type":"video","action":"blur","startMs":1000,"endMs":3000,"category":"nudity",
   "box":{"x":0.05,"y":0.15,"w":0.3,"h":0.35}},
  {"id":"b","type":"video","action":"pixelate","startMs":2000,"endMs":4000,"category":"nudity",
   "box":{"x":0.55,"y":0.15,"w":0.35,"h":0.35},"params":{"pixelBlockSize":12}},
  {"id":"c","type":"video","action":"blackout","startMs":3000,"endMs":5000,"category":"violence",
   "box":{"x":0.3,"y":0.6,"w":0.4,"h":0.3}},
  {"id":"d","type":"video","action":"blur","startMs":5000,"endMs":7000,"category":"nudity",
   "box":{"x":0.0,"y":0.3,"w":0.25,"h":0.3},
   "keyframes":[{"id":"k1","timeMs":5000,"box":{"x":0.0,"y":0.3,"w":0.25,"h":0.3}},
                {"id":"k2","timeMs":7000,"box":{"x":0.7,"y":0.3,"w":0.25,"h":0.3}}]}]})";

inline Picture fromImage(const QImage &image)
{
    Picture picture;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture.width = rgb.width();
    picture.height = rgb.height();
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.pixels.data() + y * picture.width, rgb.constScanLine(y),
                    static_cast<size_t>(picture.width) * 4);
    return picture;
}

struct Box
{
    double x, y, w, h;
    // The pixels well inside the box (clear of the blur's and the chroma's edges).
    int x0() const { return static_cast<int>(x * kClipWidth) + 4; }
    int y0() const { return static_cast<int>(y * kClipHeight) + 4; }
    int x1() const { return static_cast<int>((x + w) * kClipWidth) - 4; }
    int y1() const { return static_cast<int>((y + h) * kClipHeight) - 4; }
};

Picture renderFrame(const TempDir &dir, const std::filesystem::path &film, const std::filesystem::path *doc,
                    int atMs)
{
    const auto png = dir.path() / ("frame-" + std::to_string(atMs) + (doc ? "-doc" : "") + ".png");
    QStringList args{"render-frame", q(film), "--at", QString::number(atMs), "-o", q(png)};
    if (doc)
        args << "--doc" << q(*doc);
    const ProcessResult run = cli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return fromImage(QImage(q(png)));
}

Picture decodedAt(const std::filesystem::path &file, double seconds)
{
    auto opened = media::FrameDecoder::open(file.string());
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<media::FrameDecoder>>(opened));
    auto &decoder = std::get<std::unique_ptr<media::FrameDecoder>>(opened);
    const media::VideoFramePtr frame = decoder->decodeAt(seconds);
    EXPECT_TRUE(frame);
    Picture picture;
    picture.width = frame->width;
    picture.height = frame->height;
    picture.pixels.resize(static_cast<size_t>(frame->width * frame->height));
    for (int y = 0; y < frame->height; ++y)
        std::memcpy(picture.pixels.data() + y * frame->width, frame->row(y),
                    static_cast<size_t>(frame->width) * 4);
    return picture;
}

TEST(RenderMasks, EveryPictureIsWhatRenderFrameShows)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film");
    const auto doc = dir.write("film.censor.json", kMaskDocument);
    const auto out = dir.path() / "censored.mp4";
    const ProcessResult rendered
        = cli({"render", q(film), "--doc", q(doc), "-o", q(out), "--crf", "10", "--preset", "ultrafast"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_EQ(rendered.out.rfind("Wrote " + out.string() + ": 200 frames, ", 0), 0u) << rendered.out;
    // A whole film with nothing left out: no notes.
    EXPECT_EQ(rendered.err.find("Note:"), std::string::npos) << rendered.err;

    const Box a{0.05, 0.15, 0.3, 0.35}, b{0.55, 0.15, 0.35, 0.35}, c{0.3, 0.6, 0.4, 0.3};
    // Half-way through its motion the keyframed box lies between its two keyframes' places.
    const Box d{0.357, 0.3, 0.25, 0.3};
    struct Check
    {
        int atMs; // the middle of a picture's time on screen
        std::vector<Box> masks;
    };
    const Check checks[] = {{500 + 20, {}},   {1500 + 20, {a}}, {2500 + 20, {a, b}}, {3500 + 20, {b, c}},
                            {4500 + 20, {c}}, {6000 + 20, {d}}, {7500 + 20, {}}};
    for (const Check &check : checks) {
        SCOPED_TRACE(check.atMs);
        const Picture expected = renderFrame(dir, film, &doc, check.atMs);
        const Picture raw = renderFrame(dir, film, nullptr, check.atMs);
        const Picture got = decodedAt(out, check.atMs / 1000.0);
        ASSERT_EQ(got.width, expected.width);
        ASSERT_EQ(got.height, expected.height);
        EXPECT_EQ(frameNumber(got), check.atMs / 40);
        EXPECT_EQ(frameNumber(expected), check.atMs / 40);
        EXPECT_LT(meanDifference(got, expected), 2.5);
        for (const Box &box : check.masks) {
            // The mask is plainly there, and drawn as render-frame draws it.
            EXPECT_GT(meanDifference(raw, expected, box.x0(), box.y0(), box.x1(), box.y1()), 20);
            EXPECT_LT(meanDifference(got, expected, box.x0(), box.y0(), box.x1(), box.y1()), 4);
        }
        if (check.masks.empty()) {
            EXPECT_LT(meanDifference(got, raw), 2.5);
        }
    }

    // Mid-motion, the blur covers the interpolated place and neither keyframe's.
    const Picture moving = decodedAt(out, 6.02);
    EXPECT_LT(lumaSpread(moving, d.x0(), d.y0(), d.x1(), d.y1()), 25);
    EXPECT_GT(lumaSpread(moving, 4, d.y0(), 60, d.y1()), 60);
    EXPECT_GT(lumaSpread(moving, 258, d.y0(), 300, d.y1()), 60);
}

} // namespace
