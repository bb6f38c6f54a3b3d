/*
 * Helpers for the peer tests that run real media tools: a macro that skips a test when a tool is
 * absent, a quiet ffmpeg runner, and readers that turn ffmpeg or ffprobe output into an RGB frame,
 * mono float samples or a duration. rms and goertzel then measure loudness and the strength of a
 * single tone in decoded samples.
 */
#pragma once

#include "tests/export/fixtures.h"
#include "tests/support/peers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace veilcast::exporttest {

#define REQUIRE_TOOL(name)                                                                                   \
    if (tool(name).isEmpty())                                                                                \
    VEILCAST_PEER_MISSING(name << " is not installed; ./test installs it from .ci/packages/export.txt")

// Runs the ffmpeg command-line tool quietly in `dir`; the error text is empty on success.
inline testsupport::ProcessResult ffmpeg(const testsupport::TempDir &dir, QStringList args,
                                         int timeoutMs = 60000)
{
    // Prepending in reverse leaves the arguments -y -nostdin -v error first, so outputs are
    // overwritten and ffmpeg never reads the terminal.
    args.prepend("error");
    args.prepend("-v");
    args.prepend("-nostdin");
    args.prepend("-y");
    return testsupport::runProcess(tool("ffmpeg"), args, QString::fromStdString(dir.path().string()),
                                   timeoutMs);
}

struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom, three bytes a pixel

    int at(int x, int y, int channel) const
    {
        // Pixel (x, y) starts at byte (y * width + x) * 3; in a 320-wide frame, (1, 2) channel 0
        // is byte 1923. There is no bounds check, and rgb is empty when ffmpeg fails.
        return rgb[(static_cast<size_t>(y) * width + x) * 3 + channel];
    }
};

// One decoded frame at `seconds` of a file (or after the filters given), as RGB.
inline Frame frameAt(const testsupport::TempDir &dir, const QStringList &input, double seconds, int width,
                     int height, const QString &filters = {})
{
    QStringList args = input;
    if (!filters.isEmpty())
        args << "-vf" << filters;
    // With -ss placed after the input, the frame at that time is taken from the filtered stream.
    // rawvideo rgb24 on stdout gives width * height * 3 bytes with no header.
    args << "-ss" << QString::number(seconds, 'f', 3) << "-frames:v"
         << "1"
         << "-f"
         << "rawvideo"
         << "-pix_fmt"
         << "rgb24"
         << "-";
    auto run = ffmpeg(dir, args);
    Frame frame{width, height, {}};
    frame.rgb.assign(run.out.begin(), run.out.end());
    return frame;
}

// Mono 48 kHz samples of a file's audio, as floats -1..1.
inline std::vector<float> decodeAudio(const testsupport::TempDir &dir, const QString &file)
{
    auto run = ffmpeg(dir, {"-i", file, "-vn", "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    std::vector<float> samples(run.out.size() / sizeof(float));
    std::memcpy(samples.data(), run.out.data(), samples.size() * sizeof(float));
    return samples;
}

inline double rms(const std::vector<float> &samples, double fromSeconds, double toSeconds, int rate = 48000)
{
    // Indices come from truncating seconds times rate: 0.2 to 0.8 s at 48 kHz covers samples 9600
    // to 38399. The end is clamped to the data, and an empty or reversed range gives 0.
    const size_t from = static_cast<size_t>(fromSeconds * rate);
    const size_t to = std::min(samples.size(), static_cast<size_t>(toSeconds * rate));
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The power of one frequency in a block of samples (Goertzel), normalised to the block's length.
inline double goertzel(const int16_t *samples, size_t count, double frequency, int rate)
{
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = 0; i < count; ++i) {
        const double current = samples[i] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power
        = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Dividing by count squared frees the result from block length: a full-scale sine at the exact
    // frequency gives about 0.25.
    return power / (double(count) * count);
}

inline double durationOf(const testsupport::TempDir &dir, const QString &file, const char *stream)
{
    auto run = testsupport::runProcess(tool("ffprobe"),
                                       {"-v", "error", "-select_streams", stream, "-show_entries",
                                        "stream=duration", "-of", "default=noprint_wrappers=1:nokey=1", file},
                                       QString::fromStdString(dir.path().string()));
    // atof yields 0 when ffprobe prints nothing, so a missing stream reads as zero length.
    return std::atof(run.out.c_str());
}

} // namespace veilcast::exporttest
