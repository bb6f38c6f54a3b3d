// A studio that edits by itself, for the kill test: the window, the controller, the real player
// and the local store in the data folder, composed as the program composes them. At start it
// prints what it is offered ("OFFER <cues> <last id>"), takes the draft back as a user would,
// then adds one cue at a time at random moments, printing "EDIT <n> <wall-clock ms>" after each,
// until it is killed. Edits come in bursts (a few within the debounce) and pauses longer than it.
#include "ui/subtitles/core/clock.h"
#include "ui/workspace/core/datafolder.h"
#include "ui/workspace/core/studiostore.h"
#include "ui/workspace/engine/studioengine.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A document as large as a busy session's, so that a write takes long enough to be killed in.
model::Project withCues(model::Project project, int count)
{
    std::vector<model::Cue> cues = project.cues();
    for (int i = static_cast<int>(cues.size()) + 1; i <= count; ++i) {
        model::Cue cue = model::Cue::make("cue-" + std::to_string(i), "audio", "mute", i * 1000.0,
                                          i * 1000.0 + 600, "profanity", "medium");
        cue.setLabel("Cue number " + std::to_string(i)).setReason("Added by the editing session");
        cues.push_back(std::move(cue));
    }
    project.setCues(std::move(cues));
    return project;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto log = [](const std::string &line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    auto folder = studioDataFolder(environment, false);
    if (!folder)
        return 2;
    std::unique_ptr<StudioStore> store = StudioStore::open(*folder, log);
    StudioEngine engine;
    StudioController controller(nullptr);
    controller.attachEngine(engine);
    controller.startPersistence(*store, log);
    MainWindow window(controller);
    window.confirmLeave = [] {
        return true;
    };

    const DraftRecord *offer = controller.draftOffer();
    const std::size_t offered = offer ? offer->project.cues().size() : 0;
    std::printf("OFFER %zu %s\n", offered, offered ? offer->project.cues().back().id().c_str() : "-");
    std::fflush(stdout);
    if (offer)
        controller.onRestoreDraft();

    const int base = argc > 1 ? std::atoi(argv[1]) : 2000;
    int count = static_cast<int>(controller.project().cues().size());
    if (count < base) { // the first session starts with a large document
        controller.setProject(withCues(controller.project(), base));
        count = base;
        std::printf("EDIT %d %lld\n", count, static_cast<long long>(subtitles::epochMs()));
        std::fflush(stdout);
    }
    std::mt19937 random(std::random_device{}());
    QTimer edit;
    edit.setSingleShot(true);
    QObject::connect(&edit, &QTimer::timeout, [&] {
        ++count;
        controller.setProject(withCues(controller.project(), count));
        std::printf("EDIT %d %lld\n", count, static_cast<long long>(subtitles::epochMs()));
        std::fflush(stdout);
        // Half the gaps inside the debounce, half well beyond it.
        edit.start(random() % 2 ? 100 + random() % 500 : 1000 + random() % 1200);
    });
    edit.start(200);
    return QApplication::exec();
}
