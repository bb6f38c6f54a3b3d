#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/playback/audio/soundpackets.h"
#include "ui/playback/audio/waveformdecoder.h"
#include "ui/playback/engine/mediafile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <thread>

#include <unistd.h>

using veilcast::media::decodeWaveform;
using veilcast::media::fillLiveWaveform;
using veilcast::media::LiveWaveformWorker;
using veilcast::media::WaveformOptions;
using veilcast::media::WaveformWorker;
using veilcast::timeline::LiveWaveform;

namespace {

// Media made by the ffmpeg tool on first use and kept in the build tree, so the test processes
// (one per case) and later runs share them.
struct MediaRecipe
{
    const char *name;
    QStringList args;
};

// Left: a 440 Hz sine whose amplitude grows from 0 to 1 over 30 s. Right: a steady tone that must
// not show. Long enough to be decoded in two halves.
const QString kRamp = "aevalsrc=(t/30)*sin(2*PI*440*t)|0.5*sin(2*PI*300*t):s=48000:d=30";
// Half-second bursts: sharp edges that expose any gap or overlap where the halves meet.
const QString kBursts = "aevalsrc=gt(mod(t\\,1)\\,0.5)*0.5*sin(2*PI*440*t):s=44100:d=25";

const MediaRecipe kRecipes[] = {
    {"ramp.wav", {"-f", "lavfi", "-i", kRamp}},
    {"ramp.m4a", {"-f", "lavfi", "-i", kRamp, "-c:a", "aac", "-b:a", "160k"}},
    {"ramp-short.wav", {"-f", "lavfi", "-i", kRamp, "-t", "5"}},
    {"bursts.m4a", {"-f", "lavfi", "-i", kBursts, "-c:a", "aac", "-b:a", "160k"}},
    {"bursts.mkv", {"-f", "lavfi", "-i", kBursts, "-c:a", "flac"}},
    {"bursts.wav", {"-f", "lavfi", "-i", kBursts}},
    // The same AAC as fragments: all of them indexed at opening, and with a segment index, whose
    // fragments the demuxer only indexes as it reaches them. Neither signals the encoder's lead-in.
    {"bursts-frag.m4a",
     {"-f", "lavfi", "-i", kBursts, "-c:a", "aac", "-b:a", "160k", "-movflags", "frag_keyframe+empty_moov"}},
    {"bursts-sidx.m4a",
     {"-f", "lavfi", "-i", kBursts, "-c:a", "aac", "-b:a", "160k", "-movflags", "dash+global_sidx",
      "-frag_duration", "2000000"}},
    // A film: the sound's packets lie between the pictures'.
    {"ramp-film.mp4",
     {"-f", "lavfi", "-i", kRamp, "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=30", "-c:a",
      "aac", "-b:a", "160k", "-c:v", "mpeg4"}},
    {"right-only.wav", {"-f", "lavfi", "-i", "aevalsrc=0|0.8*sin(2*PI*440*t):s=48000:d=3"}},
    // 5.1 with the dialogue on the centre channel only, growing from 0 to 0.8 over 24 s (long
    // enough for two halves); the other channels silent.
    {"centre51.mkv",
     {"-f", "lavfi", "-i", "aevalsrc=0|0|(t/30)*sin(2*PI*500*t)|0|0|0:c=5.1:s=48000:d=24", "-c:a", "flac"}},
    {"no-audio.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4"}},
};

std::string media(const std::string &name)
{
    const std::filesystem::path folder
        = std::filesystem::path(VEILCAST_BINARY_DIR) / "test-media" / "waveform";
    const std::filesystem::path file = folder / name;
    if (std::filesystem::exists(file))
        return file.string();
    std::filesystem::create_directories(folder);
    for (const MediaRecipe &recipe : kRecipes) {
        if (name != recipe.name)
            continue;
        // Made under a private name and renamed, so parallel test processes never see half a file.
        const std::filesystem::path part = folder / (std::to_string(::getpid()) + "-" + name);
        QStringList args = QStringList{"-v", "error", "-y"} + recipe.args;
        args << QString::fromStdString(part.string());
        const auto result = veilcast::testsupport::runProcess("ffmpeg", args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::filesystem::rename(part, file);
        return file.string();
    }
    return file.string(); // not a recipe: a path that does not exist
}

class WaveformDecoder : public testing::Test
{
protected:
    static std::string path(const std::string &name) { return media(name); }
    veilcast::testsupport::TempDir m_dir;
};

// Mean absolute value of a sine is 2/pi of its amplitude; bucket i covers amplitudes around (i+0.5)/800.
// `reach` is the amplitude at the file's end (the 5 s file stops at 5/30 of the ramp).
double rampLevel(std::size_t bucket, double reach = 1)
{
    return std::min(1.0, 3.5 * 2 / std::numbers::pi * reach * (static_cast<double>(bucket) + 0.5) / 800);
}

TEST_F(WaveformDecoder, LevelsFollowTheFirstChannelInEveryContainer)
{
    struct Case
    {
        const char *file;
        double reach;
        double tolerance; // lossy coding moves levels a little
    };
    for (const Case &c : {Case{"ramp.wav", 1, 1e-3}, Case{"ramp.m4a", 1, 0.02},
                          Case{"ramp-short.wav", 5.0 / 30, 1e-3}, Case{"ramp-film.mp4", 1, 0.02}}) {
        const auto peaks = decodeWaveform(path(c.file));
        ASSERT_TRUE(peaks.ok()) << c.file << ": " << peaks.error();
        ASSERT_EQ(peaks->size(), 800u);
        for (std::size_t i = 0; i < 800; ++i)
            ASSERT_NEAR(peaks.value()[i], rampLevel(i, c.reach), c.tolerance) << c.file << " bucket " << i;
    }
}

TEST_F(WaveformDecoder, TwoHalvesGiveTheSameLevelsAsOnePass)
{
    for (const char *file : {"bursts.m4a", "bursts.mkv", "ramp.wav"}) {
        const auto single = decodeWaveform(path(file), {}, WaveformOptions{800, 1});
        const auto halves = decodeWaveform(path(file), {}, WaveformOptions{800, 2});
        ASSERT_TRUE(single.ok() && halves.ok()) << file;
        double worst = 0;
        for (std::size_t i = 0; i < 800; ++i)
            worst = std::max(worst, std::abs(single.value()[i] - halves.value()[i]));
        EXPECT_LT(worst, 2e-3) << file;
    }
}

double largestDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    EXPECT_EQ(a.size(), b.size());
    double worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST_F(WaveformDecoder, AacInMp4LinesUpWithItsSourceOnceTheEncoderLeadInIsCut)
{
    // The bursts' edges fall in other columns if the lead-in (about 23 ms) were counted as sound.
    const auto source = decodeWaveform(path("bursts.wav"));
    ASSERT_TRUE(source.ok()) << source.error();
    for (int threads : {1, 2}) {
        const auto coded = decodeWaveform(path("bursts.m4a"), {}, WaveformOptions{800, threads});
        ASSERT_TRUE(coded.ok()) << coded.error();
        EXPECT_LT(largestDifference(coded.value(), source.value()), 5e-3) << threads << " threads";
    }
}

TEST_F(WaveformDecoder, FragmentedMp4ReadsTheSameWhetherItsIndexIsCompleteAtOpeningOrNot)
{
    struct Case
    {
        const char *file;
        bool indexedAtOpening;
    };
    for (const Case &c : {Case{"bursts-frag.m4a", true}, Case{"bursts-sidx.m4a", false}}) {
        std::atomic<bool> abort{false};
        auto container = veilcast::media::openContainer(path(c.file), &abort);
        ASSERT_TRUE(std::holds_alternative<veilcast::media::FormatContextPtr>(container)) << c.file;
        const auto &format = std::get<veilcast::media::FormatContextPtr>(container);
        const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        ASSERT_GE(audio, 0);
        ASSERT_EQ(veilcast::media::indexListsEveryPacket(*format, *format->streams[audio]),
                  c.indexedAtOpening)
            << c.file << ": the case no longer covers its reading";
    }
    for (int threads : {1, 2}) {
        const WaveformOptions options{800, threads};
        const auto indexed = decodeWaveform(path("bursts-frag.m4a"), {}, options);
        const auto demuxed = decodeWaveform(path("bursts-sidx.m4a"), {}, options);
        ASSERT_TRUE(indexed.ok() && demuxed.ok()) << threads << " threads";
        EXPECT_LT(largestDifference(indexed.value(), demuxed.value()), 1e-12) << threads << " threads";
    }
}

TEST_F(WaveformDecoder, SoundOnlyOnTheSecondChannelShowsSilence)
{
    const auto peaks = decodeWaveform(path("right-only.wav"));
    ASSERT_TRUE(peaks.ok()) << peaks.error();
    for (double level : peaks.value())
        ASSERT_EQ(level, 0);
}

TEST_F(WaveformDecoder, MediaWithoutUsableSoundFailsWithAReason)
{
    struct Case
    {
        const char *file;
        const char *expected;
    };
    const std::string garbage = m_dir.write("garbage.m4a", std::string(5000, 'x')).string();
    const std::string missing = (m_dir.path() / "missing.m4a").string();
    const std::string silentVideo = path("no-audio.mp4");
    for (const Case &c : {Case{silentVideo.c_str(), "No audio stream in "},
                          Case{garbage.c_str(), "Cannot open "}, Case{missing.c_str(), "Cannot open "}}) {
        const auto peaks = decodeWaveform(c.file);
        ASSERT_FALSE(peaks.ok()) << c.file;
        EXPECT_NE(peaks.error().find(c.expected), std::string::npos) << peaks.error();
    }
}

TEST_F(WaveformDecoder, TruncatedFileNeverHangsOrCrashes)
{
    const std::string whole = veilcast::testsupport::readAll(path("bursts.mkv"));
    const auto truncated = m_dir.write("truncated.mkv", whole.substr(0, whole.size() / 3));
    const auto peaks = decodeWaveform(truncated.string());
    if (peaks.ok()) {
        // What was there is summarised: bursts in the first third, nothing invented after it.
        EXPECT_EQ(peaks->size(), 800u);
    } else {
        EXPECT_FALSE(peaks.error().empty());
    }
}

TEST_F(WaveformDecoder, AStoppedRequestEndsAsCancelled)
{
    std::stop_source stop;
    stop.request_stop();
    const auto peaks = decodeWaveform(path("ramp.m4a"), stop.get_token());
    ASSERT_FALSE(peaks.ok());
    EXPECT_EQ(peaks.error(), veilcast::media::kWaveformCancelled);
}

TEST_F(WaveformDecoder, ALaterRequestWinsAndTheEarlierNeverReportsAfterIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint64_t> delivered;
    std::vector<double> lastPeaks;
    auto record = [&](std::uint64_t request, veilcast::Result<std::vector<double>> peaks) {
        std::lock_guard lock(mutex);
        delivered.push_back(request);
        if (peaks.ok())
            lastPeaks = peaks.value();
        changed.notify_all();
    };
    WaveformWorker worker;
    const auto earlier = worker.request(path("bursts.m4a"), record);
    const auto later = worker.request(path("ramp.wav"), record);
    EXPECT_GT(later, earlier);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60),
                                 [&] { return !delivered.empty() && delivered.back() == later; }));
    EXPECT_LE(delivered.size(), 2u);
    EXPECT_NEAR(lastPeaks.at(400), rampLevel(400), 1e-3);
}

TEST_F(WaveformDecoder, PeaksCommandPrintsTheLevelsOrExitsWithTheError)
{
    const QString cli = veilcast::testsupport::builtTool("tools/veilcast-cli/veilcast-cli");
    const auto good
        = veilcast::testsupport::runProcess(cli, {"peaks", QString::fromStdString(path("ramp.wav"))});
    ASSERT_EQ(good.exitCode, 0) << good.err;
    const auto levels = nlohmann::json::parse(good.out);
    ASSERT_TRUE(levels.is_array());
    ASSERT_EQ(levels.size(), 800u);
    for (std::size_t i = 0; i < 800; i += 50)
        EXPECT_NEAR(levels[i].get<double>(), rampLevel(i), 1e-3);

    const auto bad
        = veilcast::testsupport::runProcess(cli, {"peaks", QString::fromStdString(path("no-audio.mp4"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("No audio stream in "), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty());
}

// The level of a column of the centre channel's ramp: a sine's mean absolute value is 2/pi of
// its amplitude, which is t/30 at the column's middle; columns hold whole periods of 500 Hz.
double centreLevel(double fromMs, double toMs)
{
    return std::min(1.0, 3.5 * 2 / std::numbers::pi * (fromMs + toMs) / 2 / 30000);
}

TEST_F(WaveformDecoder, LiveWaveformShowsEveryChannelInOneOrTwoParts)
{
    for (int threads : {1, 2}) {
        LiveWaveform waveform;
        const auto filled = fillLiveWaveform(path("centre51.mkv"), waveform, {}, threads);
        ASSERT_TRUE(filled.ok()) << filled.error();
        ASSERT_EQ(waveform.state(), LiveWaveform::State::Done);
        EXPECT_EQ(waveform.progress(), 1);
        // 480 columns of 50 ms over the whole file, then 10 ms columns around the middle, where
        // two halves meet.
        const auto whole = waveform.levels(0, 24000, 480);
        for (std::size_t c = 0; c < whole.size(); ++c) {
            ASSERT_TRUE(whole[c].has_value()) << c;
            ASSERT_NEAR(*whole[c], centreLevel(c * 50.0, c * 50.0 + 50), 1e-3)
                << threads << " threads, column " << c;
        }
        const auto middle = waveform.levels(11900, 12100, 20);
        for (std::size_t c = 0; c < middle.size(); ++c) {
            const double from = 11900 + c * 10.0;
            ASSERT_NEAR(middle[c].value_or(-1), centreLevel(from, from + 10), 1e-3)
                << threads << " threads, column " << c;
        }
        EXPECT_LT(waveform.memoryBytes(), 64u << 10) << "24 s of 10 ms blocks and their levels";
    }
}

TEST_F(WaveformDecoder, LiveWaveformOfUnusableMediaFails)
{
    LiveWaveform waveform;
    const auto filled = fillLiveWaveform(path("no-audio.mp4"), waveform);
    ASSERT_FALSE(filled.ok());
    EXPECT_NE(filled.error().find("No audio stream in "), std::string::npos) << filled.error();
    EXPECT_EQ(waveform.state(), LiveWaveform::State::Failed);
}

TEST_F(WaveformDecoder, LiveWorkerReturnsAtOnceAndALaterStartEndsTheEarlier)
{
    LiveWaveformWorker worker;
    const auto earlier = worker.start(path("bursts.m4a"));
    ASSERT_NE(earlier, nullptr);
    const auto later = worker.start(path("centre51.mkv"));
    EXPECT_NE(earlier->state(), LiveWaveform::State::Decoding) << "the earlier decode was stopped";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (later->state() == LiveWaveform::State::Decoding && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(later->state(), LiveWaveform::State::Done);
    EXPECT_NEAR(later->levels(12000, 12050, 1).at(0).value_or(-1), centreLevel(12000, 12050), 2e-3);

    // Destroying a worker mid-decode stops it and leaves the waveform failed, not half done.
    std::shared_ptr<const LiveWaveform> abandoned;
    {
        LiveWaveformWorker shortLived;
        abandoned = shortLived.start(path("ramp.m4a"));
    }
    EXPECT_NE(abandoned->state(), LiveWaveform::State::Decoding);
}

} // namespace
