// Opening a 2 MB SRT (about 15,000 lines) in the studio and showing it in the synchroniser's list,
// and narrowing that list as a search is typed; ffmpeg reading the same file, in the same run, as
// the peer's figure for reading it at all.
#include "tests/support/tempdir.h"
#include "tests/workspace/fakeplayback.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/widgets/subtitlelinemodel.h"
#include "ui/subtitles/widgets/subtitlesyncdialog.h"
#include "ui/workspace/studiocontroller.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veilcast;

namespace {

// About 2 MB: 15,000 numbered lines of one or two rows of dialogue.
std::string makeFilm()
{
    // Cue i starts at 1000 + 2400·i ms and lasts 1800 ms, so no two cues overlap; odd i get the
    // long line, even i get the question, and every i divisible by 3 gets a second row.
    subtitles::SubtitleList lines;
    double start = 1000;
    for (int i = 0; i < 15000; ++i) {
        std::string text = i % 2 ? "Nobody told me the train was cancelled, so I waited there all night long."
                                 : "- Where were you last night, and who were you with?";
        if (i % 3 == 0)
            text += "\n- Out. With friends you have never met and never will.";
        lines.push_back({"", start, start + 1800, text});
        start += 2400;
    }
    return subtitles::writeSrt(lines);
}

// Written once, when constructed, to a file in dir; bytes is the size of the generated text and is
// reported as a counter.
struct Film
{
    testsupport::TempDir dir;
    QString path;
    std::size_t bytes = 0;
    Film()
    {
        const std::string text = makeFilm();
        bytes = text.size();
        path = QString::fromStdString(dir.write("film.srt", text).string());
    }
};

void openAndShowInSynchroniser(benchmark::State &state, const Film &film)
{
    // Each iteration builds a new controller and dialog and opens the file again, so the timed
    // span holds reading, parsing, filling the list and the first layout and paint.
    for (auto _ : state) {
        auto *fake = new workspace::testing::FakePlayback;
        workspace::StudioController controller{std::unique_ptr<workspace::PlaybackPort>(fake)};
        controller.openSingleFile(film.path);
        subtitles::SubtitleSyncDialog dialog(controller);
        dialog.resize(1040, 720);
        dialog.show();
        QApplication::processEvents(); // laid out and painted
        benchmark::DoNotOptimize(dialog.lineModel().rowCount());
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(film.bytes);
}

void searchKeystroke(benchmark::State &state, const Film &film)
{
    auto *fake = new workspace::testing::FakePlayback;
    workspace::StudioController controller{std::unique_ptr<workspace::PlaybackPort>(fake)};
    controller.openSingleFile(film.path);
    subtitles::SubtitleSyncDialog dialog(controller);
    dialog.resize(1040, 720);
    dialog.show();
    QApplication::processEvents();
    // The field is found by its placeholder text; when several fields match, the last one found is
    // kept.
    QLineEdit *search = nullptr;
    for (QLineEdit *field : dialog.findChildren<QLineEdit *>())
        if (field->placeholderText() == QStringLiteral("Search dialogue..."))
            search = field;
    // Seven characters, so each iteration sets seven prefixes, from "n" to "never m", and
    // processes events after each one.
    const QString typed = QStringLiteral("never m");
    for (auto _ : state) {
        // Each keystroke: the list narrows and repaints.
        for (int i = 1; i <= typed.size(); ++i) {
            search->setText(typed.left(i));
            QApplication::processEvents();
        }
        // Clearing outside the timing brings back the full list, so every iteration narrows it
        // from the same start.
        state.PauseTiming();
        search->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["keystrokes"] = static_cast<double>(typed.size());
    // The iteration-invariant rate multiplies 7 by the iteration count and divides by the measured
    // time, and the inversion turns that into seconds per keystroke: 10 iterations in 0.7 s give
    // 70 / 0.7 = 100 per second, shown as 0.01.
    state.counters["ms_per_keystroke"]
        = benchmark::Counter(static_cast<double>(typed.size()),
                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ffmpegReadsTheSameFile(benchmark::State &state, const Film &film)
{
    for (auto _ : state) {
        QProcess ffmpeg;
        // ffmpeg reads the file and copies its subtitle stream into the null muxer, so no output
        // file is written and only errors are printed.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-i"), film.path, QStringLiteral("-c:s"), QStringLiteral("copy"),
                      QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        // A process that did not start, a timeout after 60 s or a nonzero exit ends this benchmark
        // with an error.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg did not read the file");
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication exists, so the dialogs render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Film film; // one file for every benchmark of the run
    // Each lambda holds film by reference, which stays valid because film lives until main
    // returns; every benchmark runs exactly 10 iterations.
    for (auto [name, run] : {std::pair{"BM_OpenAndShowInSynchroniser", &openAndShowInSynchroniser},
                             std::pair{"BM_SearchKeystroke", &searchKeystroke},
                             std::pair{"BM_FfmpegReadsTheSameFile", &ffmpegReadsTheSameFile}})
        benchmark::RegisterBenchmark(name, [&film, run](benchmark::State &state) { run(state, film); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
