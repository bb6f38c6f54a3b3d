// The automatic draft of a 5,000-cue document with three subtitle tracks: what the interface
// thread spends handing it over, and the writer thread's serialise-and-commit into the local
// store, against the peer way of keeping such a record, an atomic file write (temporary file,
// flush to disk, rename), of the same text.
#include "bench/workspace/benchdocument.h"
#include "ui/workspace/core/draftrecord.h"
#include "ui/workspace/core/studiostore.h"

#include <benchmark/benchmark.h>

#include <QSaveFile>
#include <QTemporaryDir>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

// Three tracks of a two-hour film's dialogue: 1,500 lines each.
DraftRecord bigDraft()
{
    DraftRecord draft;
    draft.project = bench::bigProject(5000);
    for (int t = 0; t < 3; ++t) {
        subtitles::SubtitleTrack track{
            "track-" + std::to_string(t), "Track " + std::to_string(t), {}, t == 0};
        for (int i = 0; i < 1500; ++i) {
            const double start = i * 4800.0;
            track.cues.push_back(
                {"sub-" + std::to_string(t) + "-" + std::to_string(i), start, start + 2500,
                 "A line of dialogue, number " + std::to_string(i) + ",\nwith its second line."});
        }
        draft.subtitleTracks.push_back(std::move(track));
    }
    draft.subtitles = draft.subtitleTracks.front().cues;
    draft.activeTrackId = "track-0";
    draft.videoFilename = "Feature.mkv";
    draft.hasVideoInIDB = true;
    draft.currentTimeMs = 3'600'000;
    draft.savedAt = 1'765'000'000'000;
    return draft;
}

void BM_DraftSerialise(benchmark::State &state)
{
    const DraftRecord draft = bigDraft();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = draftToJson(draft);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["record_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DraftSerialise)->Unit(benchmark::kMillisecond);

// The interface thread's share: copying the working state into a record and queueing it. The
// writer's work is waited for outside the timing, as the studio never waits for it.
void BM_DraftHandOver(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = StudioStore::open(dir.path().toStdString(), {});
    const DraftRecord draft = bigDraft();
    for (auto _ : state) {
        DraftRecord copy = draft;
        saveDraft(*store, std::move(copy));
        state.PauseTiming();
        store->flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DraftHandOver)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole write as the writer thread does it: serialise and commit to veilcast.db (WAL).
void BM_DraftWriteToStore(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = StudioStore::open(dir.path().toStdString(), {});
    const DraftRecord draft = bigDraft();
    for (auto _ : state) {
        saveDraft(*store, draft);
        store->flush();
    }
    if (!store->isPersistent() || !store->read(kDraftKey))
        state.SkipWithError("the draft did not reach the store");
}
BENCHMARK(BM_DraftWriteToStore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same text written as a file the way a careful editor saves one.
void BM_PeerAtomicFileWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const DraftRecord draft = bigDraft();
    for (auto _ : state) {
        const std::string text = draftToJson(draft);
        QSaveFile file(dir.filePath(QStringLiteral("draft.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0
            || !file.commit())
            state.SkipWithError("the peer write failed");
    }
}
BENCHMARK(BM_PeerAtomicFileWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
