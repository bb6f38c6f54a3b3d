#pragma once

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Clips and peers for the render's end-to-end tests. Clips are made by the ffmpeg tool during the
// test: a picture that carries its own frame number and a fine texture the masks visibly change,
// and a steady tone.
namespace veilcast::rendertest {

using testsupport::ProcessResult;
using testsupport::TempDir;

inline QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromUtf8(name));
}

// A peer the tests need: missing it fails in CI and skips elsewhere.
#define REQUIRE_PEER(name)                                                                                   \
    if (::veilcast::rendertest::tool(name).isEmpty()) {                                                      \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                             \
            FAIL() << name << " is not installed (.ci/packages lists it)";                                   \
        GTEST_SKIP() << name << " is not installed; ./test installs it";                                     \
    }

// The names in a folder, sorted: what a render left behind.
inline std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline ProcessResult ffmpeg(const QStringList &args, int timeoutMs = 120000)
{
    QStringList all{"-hide_banner", "-nostdin", "-v", "error", "-y"};
    all << args;
    return testsupport::runProcess(tool("ffmpeg"), all, {}, timeoutMs);
}

inline ProcessResult cli(const QStringList &args, int timeoutMs = 300000)
{
    return testsupport::runProcess(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"), args, {},
                                   timeoutMs);
}

inline QString q(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;
constexpr int kClipRate = 25;
// The frame number as 16 bits across the top 16 rows (20 pixels a bit, white for 1).
constexpr int kCodeRows = 16;

struct ClipOptions
{
    double seconds = 8;
    bool picture = true;
    bool sound = true;
    std::string container = "mp4";
};

// Lossless H.264 picture: the frame number in the top rows, a 4-pixel checkerboard below; a
// 440 Hz tone of amplitude 0.5, mono at 44.1 kHz (so the render resamples and spreads it).
inline std::filesystem::path makeClip(const TempDir &dir, const std::string &name,
                                      const ClipOptions &options = {})
{
    const QString length = QString::number(options.seconds);
    QStringList args;
    int inputs = 0;
    if (options.picture) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("color=c=gray:s=%1x%2:r=%3:d=%4,format=yuv420p,"
                        "geq=lum='if(lt(Y,%5),16+219*bitand(floor(N/pow(2,floor(X/20))),1),"
                        "16+200*mod(floor(X/4)+floor(Y/4),2))':cb=128:cr=128")
                    .arg(kClipWidth)
                    .arg(kClipHeight)
                    .arg(kClipRate)
                    .arg(length)
                    .arg(kCodeRows);
        ++inputs;
    }
    if (options.sound) {
        args << "-f"
             << "lavfi"
             << "-i" << QString("aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=%1").arg(length);
        ++inputs;
    }
    for (int i = 0; i < inputs; ++i)
        args << "-map" << QString::number(i);
    if (options.picture)
        args << "-c:v"
             << "libx264"
             << "-qp"
             << "0"
             << "-g"
             << "25"
             << "-bf"
             << "2"
             << "-pix_fmt"
             << "yuv420p";
    if (options.sound)
        args << "-c:a" << (options.container == "webm" ? "libopus" : "aac") << "-b:a"
             << "192k";
    const std::filesystem::path out = dir.path() / (name + "." + options.container);
    args << q(out);
    const ProcessResult made = ffmpeg(args);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return out;
}

// A decoded picture, 32-bit BGRX rows.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    int channel(int x, int y, int c) const
    {
        return (pixels[static_cast<size_t>(y * width + x)] >> (8 * c)) & 0xff;
    }
    int luma(int x, int y) const { return channel(x, y, 1); } // grey picture: green carries it
};

inline int frameNumber(const Picture &picture)
{
    int number = 0;
    for (int bit = 0; bit < kClipWidth / 20; ++bit)
        number |= (picture.luma(bit * 20 + 10, kCodeRows / 2) > 128 ? 1 : 0) << bit;
    return number;
}

// Mean absolute difference per channel inside a rectangle (the whole picture by default).
inline double meanDifference(const Picture &a, const Picture &b, int x0 = 0, int y0 = 0, int x1 = -1,
                             int y1 = -1)
{
    if (x1 < 0)
        x1 = a.width;
    if (y1 < 0)
        y1 = a.height;
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(a.channel(x, y, c) - b.channel(x, y, c));
    return sum / (static_cast<double>(x1 - x0) * (y1 - y0) * 3);
}

// How much the luma varies inside a rectangle: high on the checkerboard, low once blurred.
inline double lumaSpread(const Picture &p, int x0, int y0, int x1, int y1)
{
    double sum = 0, squares = 0;
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += p.luma(x, y);
            squares += p.luma(x, y) * p.luma(x, y);
        }
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

// The whole sound of a file's left side, 48 kHz samples.
inline std::vector<float> soundOf(const std::filesystem::path &file)
{
    const ProcessResult run
        = ffmpeg({"-i", q(file), "-vn", "-af", "pan=mono|c0=c0", "-ar", "48000", "-f", "f32le", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<float> samples(run.out.size() / sizeof(float));
    std::memcpy(samples.data(), run.out.data(), samples.size() * sizeof(float));
    return samples;
}

// Amplitude of one frequency over [from, to) seconds (a single-bin Fourier sum).
inline double toneAmplitude(const std::vector<float> &samples, double frequency, double from, double to)
{
    const auto first = static_cast<size_t>(from * 48000);
    const auto last = std::min(samples.size(), static_cast<size_t>(to * 48000));
    double re = 0, im = 0;
    for (size_t i = first; i < last; ++i) {
        const double phase = 2 * M_PI * frequency * static_cast<double>(i) / 48000;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(last - first);
}

inline double rms(const std::vector<float> &samples, double from, double to)
{
    const auto first = static_cast<size_t>(from * 48000);
    const auto last = std::min(samples.size(), static_cast<size_t>(to * 48000));
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, last - first)));
}

} // namespace veilcast::rendertest
