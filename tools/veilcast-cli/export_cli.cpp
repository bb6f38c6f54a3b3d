#include "tools/veilcast-cli/cli.h"
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"
#include "ui/model/document.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>

namespace veilcast::cli {

namespace {

constexpr const char *kUsage
    = "Usage: veilcast-cli export --format ass|xspf|edl|mpv-lua|mpv-glsl|vlc-lua|vlc-intf|ffmpeg DOC [-o "
      "OUT]\n"
      "       ffmpeg only: [--explain] [--input NAME] [--output NAME] [--vcodec C] [--acodec C] [--crf N]\n"
      "                    [--no-cuts] [--shell posix|powershell]\n"
      "  --explain prints the breakdown lines instead of the command (the command still goes to OUT).";

struct ExportRequest
{
    std::string format;
    std::string document;
    std::optional<std::string> outputPath;
    bool explain = false;
    exporters::FfmpegOptions ffmpeg;
};

Result<ExportRequest> parseRequest(const Args &args)
{
    ExportRequest request;
    bool ffmpegOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> given;
        if (arg == "--format" || arg == "-o" || arg == "--input" || arg == "--output" || arg == "--vcodec"
            || arg == "--acodec" || arg == "--crf" || arg == "--shell") {
            given = value();
            if (!given)
                return fail(arg + " needs a value.");
        }
        if (arg == "--format") {
            request.format = *given;
        } else if (arg == "-o") {
            request.outputPath = *given;
        } else if (arg == "--explain") {
            request.explain = ffmpegOnly = true;
        } else if (arg == "--no-cuts") {
            request.ffmpeg.includeSkipsAsHardCuts = false;
            ffmpegOnly = true;
        } else if (arg == "--input") {
            request.ffmpeg.inputFileName = *given;
            ffmpegOnly = true;
        } else if (arg == "--output") {
            request.ffmpeg.outputFileName = *given;
            ffmpegOnly = true;
        } else if (arg == "--vcodec") {
            request.ffmpeg.videoCodec = *given;
            ffmpegOnly = true;
        } else if (arg == "--acodec") {
            request.ffmpeg.audioCodec = *given;
            ffmpegOnly = true;
        } else if (arg == "--crf") {
            int crf = 0;
            auto [end, ec] = std::from_chars(given->data(), given->data() + given->size(), crf);
            if (ec != std::errc() || end != given->data() + given->size())
                return fail("--crf needs a whole number.");
            request.ffmpeg.crf = crf;
            ffmpegOnly = true;
        } else if (arg == "--shell") {
            if (*given == "posix")
                request.ffmpeg.shell = exporters::ShellFlavor::Posix;
            else if (*given == "powershell")
                request.ffmpeg.shell = exporters::ShellFlavor::PowerShell;
            else
                return fail("--shell is posix or powershell.");
            ffmpegOnly = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return fail("Unknown option: " + arg);
        } else if (request.document.empty()) {
            request.document = arg;
        } else {
            return fail("Only one document can be exported at a time.");
        }
    }
    static constexpr const char *kFormats[]
        = {"ass", "xspf", "edl", "mpv-lua", "mpv-glsl", "vlc-lua", "vlc-intf", "ffmpeg"};
    if (std::find(std::begin(kFormats), std::end(kFormats), request.format) == std::end(kFormats))
        return fail(request.format.empty() ? "No --format given." : "Unknown format: " + request.format);
    if (ffmpegOnly && request.format != "ffmpeg")
        return fail("The FFmpeg options apply to --format ffmpeg only.");
    if (request.document.empty() && request.format != "mpv-glsl")
        return fail("No document given.");
    return request;
}

std::string generate(const ExportRequest &request, const model::Project &project)
{
    const std::string &format = request.format;
    if (format == "ass")
        return exporters::generateAssSubtitles(project);
    if (format == "xspf")
        return exporters::generateXspfPlaylist(project);
    if (format == "edl")
        return exporters::generateCmxEdl(project);
    if (format == "mpv-lua")
        return exporters::generateMpvScript(project);
    if (format == "mpv-glsl")
        return exporters::generateMpvShader();
    if (format == "vlc-lua")
        return exporters::generateVlcExtension(project);
    if (format == "vlc-intf")
        return exporters::generateVlcInterface(project);
    return exporters::buildFfmpegCommand(project, request.ffmpeg).command;
}

} // namespace

int runExport(const Args &args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    auto request = parseRequest(args);
    if (!request)
        return usageError(request.error() + "\n" + kUsage);

    model::Project project;
    if (!request->document.empty()) {
        auto text = readTextFile(request->document);
        if (!text)
            return failure(text.error());
        auto parsed = model::parseProject(*text);
        if (!parsed)
            return failure(parsed.error());
        project = std::move(parsed).value();
    }

    std::string output = generate(*request, project);
    if (request->format == "ffmpeg")
        output += "\n"; // a command line, ready to paste

    if (request->explain) {
        const auto breakdown = exporters::buildFfmpegCommand(project, request->ffmpeg).explanation;
        for (const auto &line : breakdown)
            std::printf("%s\n", line.c_str());
        if (breakdown.empty())
            std::printf("No active cues found to render.\n");
        if (!request->outputPath)
            return 0;
    }
    if (request->outputPath) {
        std::ofstream out(*request->outputPath, std::ios::binary | std::ios::trunc);
        out << output;
        out.close();
        if (!out)
            return failure("Cannot write " + *request->outputPath);
        return 0;
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return 0;
}

} // namespace veilcast::cli
