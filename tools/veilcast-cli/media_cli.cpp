// Media subcommands: the studio's player engine without a window.
#include "tools/veilcast-cli/cli.h"
#include "tools/veilcast-cli/offscreen_gui.h"
#include "ui/model/document.h"
#include "ui/playback/demo/demovideo.h"

#include "ui/playback/session/playbacksession.h"

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace veilcast::cli {

int runDemo(const Args &args)
{
    std::string output;
    // Used when --length is not given.
    double length = 45;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--length" && i + 1 < args.size()) {
            std::optional<double> parsed = parseSeconds(args[++i]);
            // Zero, negative or unparsable lengths are refused before the offscreen application is
            // created.
            if (!parsed || *parsed <= 0)
                return usageError("--length wants a positive number of seconds");
            length = *parsed;
        } else {
            return usageError("Unexpected argument: " + args[i]);
        }
    }
    if (output.empty())
        return usageError("Usage: veilcast-cli demo -o FILE [--length SECONDS]");
    // Held for the whole run, since the demo generator draws text and needs a Gui application
    // alive while it does.
    OffscreenGui gui;

    // Starts below any real tenth, so the first progress report always prints, even at 0.
    int shown = -1;
    Status written = demo::generateDemoVideo(output, length, [&](double done) {
        // Reduces progress to whole tenths so stderr gets at most one line per step: done = 0.37
        // gives tenth 3 and prints "demo: 30%", and later calls up to 0.39 print nothing.
        int tenth = static_cast<int>(done * 10);
        if (tenth != shown) {
            shown = tenth;
            std::fprintf(stderr, "demo: %d%%\n", tenth * 10);
        }
    });
    if (!written)
        return failure(written.error());
    std::printf("%s\n", output.c_str());
    return 0;
}

namespace {

// Prints one line per event as the session plays: skips with their target, the audio
// engine's filter changes, and the end.
int playThrough(const std::string &media, const std::vector<model::Cue> &cues, double from,
                std::optional<double> forSeconds, double volume, double rate)
{
    // Cues, volume and rate are set before openMedia, so the first skip decision already has them.
    playback::PlaybackSession session;
    session.setCues(cues);
    session.setVolume(volume);
    session.setPlaybackRate(rate);
    // Both are written by the hooks during processEvents or step and read by the loop below;
    // either one ends the loop.
    bool ended = false;
    std::optional<media::PlayerError> error;
    session.setHooks({[&](const model::Cue &cue, double fromMs, double targetMs) {
                          std::printf("skip %s %.3f -> %.3f\n", cue.id().c_str(), fromMs / 1000,
                                      targetMs / 1000);
                          std::fflush(stdout);
                      },
                      [&] { ended = true; },
                      [&](const media::PlayerError &e) {
                          error = e;
                      }});
    // The start time is given in seconds and converted to milliseconds here: --from 12.5 opens at
    // 12500 ms.
    session.openMedia(media, from * 1000);
    // The filter type at the start is the baseline, so only changes after opening are printed.
    std::string filter = session.audioEngine().getActiveFilterType();
    const auto frameTime = std::chrono::microseconds(16667); // a 60 Hz display
    auto next = std::chrono::steady_clock::now();
    // Each pass advances the session once and then waits for the next 60 Hz tick; sleep_until on a
    // running deadline keeps the pace steady even when a pass runs long.
    while (!ended && !error) {
        session.processEvents();
        session.step();
        std::string now = session.audioEngine().getActiveFilterType();
        if (now != filter) {
            filter = now;
            std::printf("filter %s %.3f\n", filter.c_str(), session.currentTimeMs() / 1000);
            std::fflush(stdout);
        }
        // The --for limit counts only while the session is playing, measured from --from: --from
        // 10 --for 5 stops at 15000 ms of media time.
        if (forSeconds && session.isPlaying() && session.currentTimeMs() >= (from + *forSeconds) * 1000)
            break;
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    if (error)
        return failure(std::string(media::playerErrorKindName(error->kind)) + ": " + error->message);
    // Paused before printing, so the reported position is where playback stopped.
    session.player().pause();
    std::printf("end %.3f\n", session.player().position());
    return 0;
}

} // namespace

int runPlay(const Args &args)
{
    std::string media;
    std::string doc;
    double from = 0;
    std::optional<double> forSeconds;
    double volume = 1;
    double rate = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        bool hasValue = i + 1 < args.size();
        // All four options go through parseSeconds, so volume and rate are read as plain numbers
        // too; negatives are refused for all of them here.
        if ((arg == "--from" || arg == "--for" || arg == "--volume" || arg == "--rate") && hasValue) {
            std::optional<double> value = parseSeconds(args[++i]);
            if (!value || *value < 0)
                return usageError(arg + " wants a number that is not negative");
            if (arg == "--from")
                from = *value;
            else if (arg == "--for")
                forSeconds = *value;
            else if (arg == "--rate" && (*value < 0.5 || *value > 2))
                return usageError("--rate wants a number from 0.5 to 2");
            else if (arg == "--rate")
                rate = *value;
            else if (*value > 1)
                return usageError("--volume wants a number from 0 to 1");
            else
                volume = *value;
        } else if (arg == "--doc" && hasValue) {
            doc = args[++i];
        } else if (media.empty() && !arg.starts_with("--")) {
            media = arg;
        } else {
            return usageError("Unexpected argument: " + arg);
        }
    }
    if (media.empty())
        return usageError(
            "Usage: veilcast-cli play MEDIA [--doc DOC] [--from S] [--for S] [--volume V] [--rate R]");
    // With no --doc the cue list stays empty and the media plays with nothing censored.
    std::vector<model::Cue> cues;
    if (!doc.empty()) {
        Result<std::string> text = readTextFile(doc);
        if (!text)
            return failure(text.error());
        Result<model::Project> project = model::parseProject(*text);
        if (!project)
            return failure("Failed to parse censor JSON " + doc + ": " + project.error());
        // Only the document's cues reach the session; the rest of the project is not used here.
        cues = project->cues();
    }
    return playThrough(media, cues, from, forSeconds, volume, rate);
}

} // namespace veilcast::cli
