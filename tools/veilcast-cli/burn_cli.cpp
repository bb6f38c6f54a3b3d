// render: the censor plan burnt into a new file by the studio's own engine.
#include "tools/veilcast-cli/cli.h"
#include "tools/veilcast-cli/offscreen_gui.h"
#include "ui/model/document.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/render/core/rendernotes.h"
#include "ui/render/engine/renderer.h"
#include "ui/render/widgets/surfacecaption.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

namespace veilcast::cli {

namespace {

constexpr const char *kUsage
    = "Usage: veilcast-cli render MEDIA --doc DOC -o OUT [--crf N] [--preset P] [--fragmented]\n"
      "  OUT ending in .mp4, .mkv or .mov: H.264 and AAC; in .webm: VP9 and Opus\n"
      "  --fragmented: MP4 and MOV written in fragments, memory flat on long films";

// Ctrl+C and a termination request cancel the render, so its temporary file goes too: the
// signals are taken by a thread of their own instead of a handler. Blocks them for the threads
// started while it lives.
class CancelOnSignal
{
public:
    explicit CancelOnSignal(std::atomic<bool> &cancel)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
        m_watcher = std::thread([this, &cancel] {
            const timespec tick{0, 100'000'000};
            while (!m_done.load()) {
                if (sigtimedwait(&m_signals, nullptr, &tick) > 0)
                    cancel = true;
            }
        });
    }
    ~CancelOnSignal()
    {
        m_done = true;
        m_watcher.join();
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }

private:
    sigset_t m_signals{};
    sigset_t m_previous{};
    std::atomic<bool> m_done{false};
    std::thread m_watcher;
};

std::optional<int> parseInt(const std::string &text)
{
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < -100000 || value > 100000)
        return std::nullopt;
    return static_cast<int>(value);
}

bool hasBlackBoxes(const model::CensorPlan &plan)
{
    for (const model::PlannedCue &cue : plan.cues())
        if (cue.applies() && cue.action == model::CueAction::Blackout)
            return true;
    return false;
}

} // namespace

int runRender(const Args &args)
{
    render::RenderRequest request;
    std::string document;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--doc" && hasValue) {
            document = args[++i];
        } else if (arg == "-o" && hasValue) {
            request.output = args[++i];
        } else if (arg == "--crf" && hasValue) {
            if (!(request.crf = parseInt(args[++i])))
                return usageError("--crf takes a whole number: " + args[i]);
        } else if (arg == "--preset" && hasValue) {
            request.preset = args[++i];
        } else if (arg == "--fragmented") {
            request.fragmented = true;
        } else if (request.source.empty() && arg.rfind("-", 0) != 0) {
            request.source = arg;
        } else {
            return usageError("Unexpected argument: " + arg + "\n" + kUsage);
        }
    }
    if (request.source.empty() || document.empty() || request.output.empty())
        return usageError(kUsage);

    auto text = readTextFile(document);
    if (!text)
        return failure(text.error());
    auto project = model::parseProject(*text);
    if (!project)
        return failure(document + ": " + project.error());
    const model::CensorPlan plan = model::CensorPlan::build(*project);
    for (const model::PlanWarning &warning : plan.warnings())
        std::fprintf(stderr, "Note: cue %zu (%s): %s\n", warning.cueIndex + 1,
                     plan.cues()[warning.cueIndex].id.c_str(), warning.text.c_str());

    // The render says in its own words what went wrong; FFmpeg's lines would only repeat it.
    media::initFfmpeg();
    av_log_set_level(AV_LOG_QUIET);
    // Before any thread starts, so that every thread leaves the signals to the watcher.
    std::atomic<bool> cancel{false};
    CancelOnSignal signals(cancel);
    // Fonts for the captions of black boxes; a Gui application is made only when there are some.
    std::optional<OffscreenGui> gui;
    if (hasBlackBoxes(plan))
        gui.emplace();
    // A file size limit then shows as a write error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool terminal = isatty(STDERR_FILENO) == 1;

    render::RenderHooks hooks;
    hooks.cancel = &cancel;
    if (gui)
        hooks.caption = render::paintSurfaceCaption;
    if (terminal) {
        hooks.progress = [](const render::RenderProgress &progress) {
            std::fprintf(stderr, "\r%-72s", render::progressLine(progress).c_str());
            std::fflush(stderr);
        };
    }
    const Result<render::RenderReport> result = render::renderCensored(request, plan, hooks);
    if (terminal)
        std::fprintf(stderr, "\n");
    if (!result)
        return failure(result.error());
    if (result->cancelled) {
        std::fprintf(stderr, "Cancelled: nothing was written.\n");
        return 130;
    }
    for (const std::string &note : result->notes)
        std::fprintf(stderr, "Note: %s\n", note.c_str());
    std::printf("Wrote %s: %lld frames, %s\n", request.output.c_str(), static_cast<long long>(result->frames),
                render::secondsText(result->outputSeconds).c_str());
    return 0;
}

} // namespace veilcast::cli
