// How exactly the real player censors on media time, measured on its captured output.
//
// A clip is made with ffmpeg whose sound is a chirp in quadrature (tests/support/chirpcapture.h):
// its level is known at every frame and its media time can be read back from the sound itself.
// `veilcast-cli play` plays it with mute, bleep and duck cues before and after a skip, with SDL's
// disk driver capturing what goes out, at rate 1 and at rate 1.5. For each cue it reports, in
// milliseconds of output:
//
//   ramp start     where the programme's ramp starts (a line fitted to the ramp, extended to the
//                  level before it), after the frame where the cue's start is heard
//   under 0.1      when the programme is under 0.1 of its level (ducks: at the duck level)
//   ramp length    the ramp's length
//   release start  where the ramp back starts, after the frame where the cue's end is heard
//   back 0.9       when the programme is back above 0.9
//   tone           bleeps: the tone's peak inside the cue (0.4 x volume 0.8 = 0.32)
//
// The frame where a media time is heard is read from the chirp 40 to 250 ms before it (for starts)
// or after it (for ends), extended at the playback rate.
//
// Usage: censor_precision VEILCAST_CLI [WORK_DIR]   (ffmpeg on the PATH)
#include "tests/support/chirpcapture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using veilcast::testsupport::Chirp;
using veilcast::testsupport::ChirpCapture;
using veilcast::testsupport::RampLine;

constexpr double kRate = ChirpCapture::kRate;
constexpr double kLength = 7.5; // seconds of media

struct CueSpec
{
    const char *id;
    const char *action;
    double start; // media seconds
    double end;
    double kept; // the programme's level inside the cue
};

const CueSpec kCues[] = {
    {"mute-1", "mute", 1.0, 1.5, 0}, {"bleep-1", "bleep", 2.0, 2.5, 0}, {"duck-1", "duck", 3.0, 3.4, 0.3},
    {"mute-2", "mute", 4.8, 5.2, 0}, {"bleep-2", "bleep", 5.6, 6.0, 0}, {"duck-2", "duck", 6.4, 6.8, 0.3},
};
constexpr double kSkipStart = 3.7;
constexpr double kSkipEnd = 4.3;

bool run(const std::string &command)
{
    std::fprintf(stderr, "$ %s\n", command.c_str());
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

void writeDocument(const fs::path &path)
{
    std::ofstream out(path);
    out << "{\"version\": \"1.0\", \"metadata\": {\"title\": \"Chirp\", \"durationMs\": " << kLength * 1000
        << "}, \"cues\": [\n";
    for (const CueSpec &cue : kCues) {
        out << "{\"id\": \"" << cue.id << "\", \"type\": \"audio\", \"action\": \"" << cue.action
            << "\", \"startMs\": " << cue.start * 1000 << ", \"endMs\": " << cue.end * 1000
            << ", \"category\": \"profanity\", \"severity\": \"low\"";
        if (std::string(cue.action) == "duck")
            out << ", \"params\": {\"duckRatio\": " << cue.kept << "}";
        out << "},\n";
    }
    out << "{\"id\": \"skip\", \"type\": \"skip\", \"action\": \"skip\", \"startMs\": " << kSkipStart * 1000
        << ", \"endMs\": " << kSkipEnd * 1000
        << ", \"category\": \"violence\", \"severity\": \"high\"}\n]}\n";
}

struct Figures
{
    double rampStart = NAN;
    double reached = NAN;
    double rampLength = NAN;
    double releaseStart = NAN;
    double released = NAN;
    double tone = NAN;
};

// The programme's level over 3120 frames (65 ms) from a frame 25 ms before `frame`.
std::vector<double> levelsAround(const ChirpCapture &capture, double frame, bool tone, double media,
                                 std::size_t &first)
{
    first = static_cast<std::size_t>(std::max(0.0, frame - 1200));
    std::vector<double> levels;
    for (std::size_t k = first; k < first + 3120 && k < capture.size(); ++k)
        levels.push_back(tone ? capture.levelWithoutTone(k, media) : capture.level(k));
    return levels;
}

Figures measure(const ChirpCapture &capture, const CueSpec &cue, double rate)
{
    Figures figures;
    const bool bleep = std::string(cue.action) == "bleep";
    const auto startFrame = capture.frameOf(cue.start, rate, true);
    const auto endFrame = capture.frameOf(cue.end, rate, false);
    if (!startFrame || !endFrame)
        return figures;
    const double low = cue.kept;
    const double span = 1 - low;
    auto ms = [](double frames) {
        return frames / kRate * 1000;
    };
    std::size_t first = 0;
    const auto fall = levelsAround(capture, *startFrame, bleep, cue.start, first);
    if (auto line = RampLine::fit(fall, first, low + 0.2 * span, low + 0.8 * span)) {
        figures.rampStart = ms(line->frameOf(1) - *startFrame);
        figures.rampLength = ms(line->frameOf(low) - line->frameOf(1));
        figures.reached = ms(line->frameOf(low > 0 ? low : 0.1) - *startFrame);
    }
    const auto rise = levelsAround(capture, *endFrame, bleep, cue.end, first);
    if (auto line = RampLine::fit(rise, first, low + 0.2 * span, low + 0.8 * span)) {
        figures.releaseStart = ms(line->frameOf(low) - *endFrame);
        figures.released = ms(line->frameOf(0.9) - *endFrame);
    }
    if (bleep) {
        figures.tone = 0;
        const auto middle = static_cast<std::size_t>((*startFrame + *endFrame) / 2);
        for (std::size_t k = middle - 2400; k < middle + 2400 && k < capture.size(); ++k)
            figures.tone = std::max(figures.tone, std::abs(capture.common(k)));
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: censor_precision VEILCAST_CLI [WORK_DIR]\n");
        return 2;
    }
    const fs::path cli = fs::absolute(argv[1]);
    const fs::path dir
        = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "veilcast-censor-precision";
    fs::create_directories(dir);
    const fs::path clip = dir / "chirp.mkv";
    const fs::path doc = dir / "chirp.censor.json";
    Chirp chirp;
    chirp.volume = 0.8;
    char length[32];
    std::snprintf(length, sizeof length, "%g", kLength);
    if (!run("ffmpeg -v error -y -f lavfi -i color=c=gray:s=64x48:r=25:d=" + std::string(length)
             + " -f lavfi -i '" + chirp.lavfi(kLength) + "' -c:v libx264 -g 25 -c:a pcm_f32le -shortest "
             + quoted(clip)))
        return 1;
    writeDocument(doc);

    bool allMet = true;
    std::printf("%-5s %-8s %11s %10s %12s %14s %9s %6s\n", "rate", "cue", "ramp start", "under 0.1",
                "ramp length", "release start", "back 0.9", "tone");
    for (double rate : {1.0, 1.5}) {
        char rateText[16];
        std::snprintf(rateText, sizeof rateText, "%g", rate);
        const fs::path raw = dir / ("out-rate-" + std::string(rateText) + ".raw");
        fs::remove(raw);
        if (!run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quoted(raw) + " " + quoted(cli) + " play "
                 + quoted(clip) + " --doc " + quoted(doc) + " --volume 0.8 --rate " + rateText
                 + " >/dev/null"))
            return 1;
        const ChirpCapture capture(raw, chirp);
        for (const CueSpec &cue : kCues) {
            const Figures f = measure(capture, cue, rate);
            const bool met = std::abs(f.rampStart) <= 2 && f.reached <= 12 && std::abs(f.releaseStart) <= 12
                             && f.released <= 12;
            allMet = allMet && met;
            std::printf("%-5s %-8s %11.3f %10.3f %12.3f %14.3f %9.3f %6.3f%s\n", rateText, cue.id,
                        f.rampStart, f.reached, f.rampLength, f.releaseStart, f.released, f.tone,
                        met ? "" : "  MISSED");
        }
    }
    std::printf("goal (ramp start within 2 ms, under 0.1 within 12 ms, release within 12 ms): %s\n",
                allMet ? "met" : "missed");
    return allMet ? 0 : 3;
}
