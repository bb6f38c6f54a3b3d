// veilcast-cli-core: the studio's logic from the command line, one subcommand per area, started by
// the veilcast-cli launcher.
//
// The commands over documents, subtitles and exports start in milliseconds. The media commands need
// FFmpeg, SDL and Qt Gui (some 200 shared libraries to load), so they live in the companion
// executable veilcast-cli-media, which this core hands the command line to; the decoding commands
// (frame, peaks) have a lighter companion, veilcast-cli-decode, with the decoding libraries only.
#include "tools/veilcast-cli/cli.h"
#include "tools/veilcast-cli/companion.h"
#include "ui/model/identity.h"

#include <cstdio>
#include <string_view>

using namespace veilcast;

namespace {

struct Command
{
    const char *name;
    const char *synopsis;
    int (*run)(const cli::Args &); // null: run by veilcast-cli-media
};

// One row per command, kept on one line each so that areas add theirs without touching others.
// clang-format off
constexpr Command kCommands[] = {
    {"host", "host COMMAND [JSON-ARGS]       run a host command, print its JSON result", cli::runHost},
    {"launch-scan", "launch-scan ARG...             print the media path the studio would open", cli::runLaunchScan},
    {"doc", "doc check FILE | format FILE | demo   check, reformat or print a .censor.json document", cli::runDoc},
    {"subs", "subs convert|shift|retime FILE ...  convert (--to srt|vtt), shift (--by MS) or re-time (--anchor INDEX:MS, twice)", cli::runSubs},
    {"scan", "scan FILE [--action bleep|mute] print the audio cues for the profane lines of a subtitle file", cli::runScan},
    {"match", "match VIDEO FILE...            print the subtitle files that belong to VIDEO, best first", cli::runMatch},
    {"export", "export --format FORMAT DOC [-o OUT]  generate a player file or command (see export --help)", cli::runExport},
    {"frame", "frame MEDIA SECONDS -o OUT.png  write the picture shown at that time", nullptr},
    {"demo", "demo -o FILE [--length S]       write the demo video (45 s unless told)", nullptr},
    {"play", "play MEDIA [--doc DOC] [--from S] [--for S] [--volume V] [--rate R]   play with the censor applied", nullptr},
    {"peaks", "peaks [--live] MEDIA           print the 800 waveform levels of a media file's sound", nullptr},
    {"render-frame", "render-frame MEDIA [--doc DOC] --at MS [--width W] -o OUT.png  the censored picture at a time", nullptr},
    {"render", "render MEDIA --doc DOC -o OUT [--crf N] [--preset P] [--fragmented]  burn the censor into a new film (.mp4, .mkv, .mov, .webm)", nullptr},
    {"cuts", "cuts MEDIA                      print the times (ms) of the film's hard cuts", nullptr},
    {"track", "track MEDIA --box x,y,w,h --at MS --to MS [--interval MS]  print the keyframes that follow a region", nullptr},
};
// clang-format on

void printHelp()
{
    std::printf("%s command-line tool\n\nUsage: veilcast-cli COMMAND [ARGS]\n\nCommands:\n",
                identity::kFullName);
    for (const auto &command : kCommands)
        std::printf("  %s\n", command.synopsis);
    std::printf("\n  --help                         show this help\n  --version                      show "
                "the version\n");
}

// Replaces this process with the media companion: the light one of the decoding commands, or the
// one of every other media command (the launcher sends the decoding commands there directly).
int handToMediaTool(char **argv)
{
    return cli::execCompanion(cli::isDecodingCommand(argv[1]) ? "veilcast-cli-decode" : "veilcast-cli-media",
                              argv);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return cli::usageError("No command given.");
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp();
        return 0;
    }
    if (name == "--version") {
        std::printf("%s\n", identity::kFullName);
        return 0;
    }
    cli::Args args(argv + 2, argv + argc);
    for (const auto &command : kCommands) {
        if (name == command.name)
            return command.run ? command.run(args) : handToMediaTool(argv);
    }
    return cli::usageError("Unknown command: " + std::string(name));
}
