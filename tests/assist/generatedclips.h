#pragma once

// Clips made with ffmpeg during the test run, with what is known about them in closed form.

#include "tests/support/process.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace veilcast::testsupport {

inline bool ffmpegAvailable()
{
    return runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-version")}, {}, 10000).exitCode == 0;
}

inline bool runFfmpeg(const QStringList &args, std::string *error = nullptr)
{
    QStringList all{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    all += args;
    const ProcessResult result = runProcess(QStringLiteral("ffmpeg"), all, {}, 300000);
    if (error)
        *error = result.err;
    return result.exitCode == 0;
}

// The encoding of every generated clip: quick to make, a keyframe every two seconds.
inline QStringList quickH264()
{
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-g"),      QStringLiteral("50"),
            QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p")};
}

// Twenty shots of different generated sources (each moving), joined with hard cuts, except two
// pairs that cross-fade over 15 pictures; one shot holds a two-picture flash.
struct ShotsClip
{
    QStringList ffmpegArgs; // without the output file
    std::vector<double> cutsMs;
    double frameMs = 40;
};

inline ShotsClip shotsClip(int width = 320, int height = 180)
{
    const char *sources[] = {
        "testsrc2=s=%s:r=25",
        "mandelbrot=s=%s:r=25",
        "life=s=%s:r=25:mold=10:ratio=0.1:life_color=#00ff00:death_color=#aa0000",
        "cellauto=s=%s:r=25:rule=110",
        "smptebars=s=%s:r=25,scroll=h=0.005",
        "rgbtestsrc=s=%s:r=25,scroll=v=0.01",
        "gradients=s=%s:r=25:speed=0.02:seed=1",
        "testsrc=s=%s:r=25,hue=h=90",
        "sierpinski=s=%s:r=25:seed=3",
        "pal75bars=s=%s:r=25,scroll=h=0.01",
        "colorspectrum=s=%s:r=25,scroll=h=0.01",
        "haldclutsrc=level=6:r=25,scroll=v=0.004",
        "mandelbrot=s=%s:r=25:start_x=-0.743643887037151:start_y=0.131825904205330:start_scale=0.5",
        "life=s=%s:r=25:mold=5:life_color=#ffff00:death_color=#0000aa",
        "yuvtestsrc=s=%s:r=25",
        "smptehdbars=s=%s:r=25,scroll=v=0.006",
        "testsrc2=s=%s:r=25,negate",
        "cellauto=s=%s:r=25:rule=30,hue=h=200",
        "gradients=s=%s:r=25:speed=0.03:seed=9",
        "sierpinski=s=%s:r=25:seed=8:type=triangle",
    };
    constexpr int kShots = 20, kFade = 15, kFlashShot = 9;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string scale = std::to_string(width) + ":" + std::to_string(height);
    std::vector<int> frames;
    std::string graph;
    for (int i = 0; i < kShots; ++i) {
        frames.push_back(25 + (i * 7) % 26);
        char source[256];
        std::snprintf(source, sizeof source, sources[i], size.c_str());
        graph += std::string(source) + ",scale=" + scale + ",setsar=1,format=yuv420p";
        if (i == kFlashShot)
            graph += ",eq=brightness=0.5:enable='between(n,12,13)'";
        graph += ",trim=end_frame=" + std::to_string(frames.back()) + ",setpts=PTS-STARTPTS[s"
                 + std::to_string(i) + "];";
    }
    auto fade = [&](int a) {
        char text[160];
        std::snprintf(text, sizeof text, "[s%d][s%d]xfade=transition=fade:duration=%g:offset=%g[x%d];", a,
                      a + 1, kFade / 25.0, (frames[static_cast<size_t>(a)] - kFade) / 25.0, a);
        graph += text;
    };
    fade(5);
    fade(12);
    std::vector<std::string> segments;
    std::vector<int> lengths;
    for (int i = 0; i < kShots; ++i) {
        if (i == 5 || i == 12) {
            segments.push_back("x" + std::to_string(i));
            lengths.push_back(frames[static_cast<size_t>(i)] + frames[static_cast<size_t>(i + 1)] - kFade);
            ++i;
        } else {
            segments.push_back("s" + std::to_string(i));
            lengths.push_back(frames[static_cast<size_t>(i)]);
        }
    }
    for (const auto &segment : segments)
        graph += "[" + segment + "]";
    graph += "concat=n=" + std::to_string(segments.size()) + ":v=1:a=0[out]";

    ShotsClip clip;
    int at = 0;
    for (size_t i = 0; i + 1 < lengths.size(); ++i) {
        at += lengths[i];
        clip.cutsMs.push_back(at * clip.frameMs);
    }
    clip.ffmpegArgs = QStringList{QStringLiteral("-filter_complex"), QString::fromStdString(graph),
                                  QStringLiteral("-map"), QStringLiteral("[out]")}
                      + quickH264();
    return clip;
}

// A textured object (ffmpeg's moving test pattern, so its inside keeps changing) travelling right, bobbing up
// and down and growing and shrinking by `scaling` over a still fractal background, 25 pictures a
// second. `travel` is how far right it goes over the clip, as a share of the width.
struct ObjectClip
{
    int width = 640;
    int height = 360;
    double seconds = 8;
    double scaling = 0.3;
    double travel = 0.5;
    int objectWidth = 160;
    int objectHeight = 120;

    struct Box
    {
        double x, y, w, h; // pixels
    };
    // Where the object is at `t` seconds, exactly as the filters below place it.
    Box at(double t) const
    {
        const double s = 1 + scaling * std::sin(2 * M_PI * t / 6);
        return {std::trunc(0.1 * width + travel * width * t / seconds),
                std::trunc(0.2 * height + 0.2 * height * std::sin(2 * M_PI * t / 4)),
                std::trunc(160 * s / 2) * 2, std::trunc(120 * s / 2) * 2};
    }
    QStringList ffmpegArgs() const
    {
        char graph[1024];
        std::snprintf(graph, sizeof graph,
                      "mandelbrot=s=%dx%d:r=25,trim=end_frame=1,loop=loop=-1:size=1,setpts=N/25/TB[bg];"
                      "testsrc2=s=%dx%d:r=25,scale=w='trunc(%d*(1+%g*sin(2*PI*t/6))/2)*2'"
                      ":h='trunc(%d*(1+%g*sin(2*PI*t/6))/2)*2':eval=frame[obj];"
                      "[bg][obj]overlay=x='trunc(0.1*%d+%g*%d*t/%g)':y='trunc(0.2*%d+0.2*%d*sin(2*PI*t/4))'"
                      ":eval=frame:shortest=1,trim=duration=%g,format=yuv420p[out]",
                      width, height, objectWidth, objectHeight, objectWidth, scaling, objectHeight, scaling,
                      width, travel, width, seconds, height, height, seconds);
        return QStringList{QStringLiteral("-filter_complex"), QString::fromLatin1(graph),
                           QStringLiteral("-map"), QStringLiteral("[out]")}
               + quickH264();
    }
};

} // namespace veilcast::testsupport
