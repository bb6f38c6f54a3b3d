/*
 * Tests AudioOutput on real SDL drivers, which are chosen through environment variables. With the
 * disk driver, the captured file must equal an offline render of an identically built graph, after
 * an optional silent lead-in. With an unknown driver name, output falls back to the dummy driver,
 * whose device keeps pulling frames until close. ScopedEnv sets and restores the variables,
 * waitForFrames polls the graph's frame counter, and censor puts the same two-cue plan on any
 * graph so live and offline renders can match.
 */
#include "tests/playback/dsp/testsource.h"
#include "tests/support/tempdir.h"
#include "ui/playback/audio/audiooutput.h"
#include "ui/playback/dsp/audiograph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using veilcast::media::AudioOutput;
using veilcast::playback::dsp::AudioGraph;
using veilcast::testing::SineSource;

namespace {

// SDL reads its driver choice from the environment when the audio subsystem starts.
class ScopedEnv
{
public:
    // Saves any previous value before overwriting it, so the destructor can restore it. Only the
    // pointer to the name is kept, so the name must outlive the object; the tests pass string
    // literals.
    ScopedEnv(const char *name, const std::string &value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    // Restores the old value, or unsets a variable that did not exist before, so later tests see
    // the original environment.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_old;
};

// Polls every 5 ms until the graph has rendered the given number of frames. It returns false once
// the deadline passes, so a stalled device fails the assertion instead of hanging the test.
bool waitForFrames(const AudioGraph &graph, std::int64_t frames, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (graph.framesRendered() < frames) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The same censoring on any graph: a duck with a bleep inside it, and back.
void censor(AudioGraph &graph)
{
    using veilcast::model::Json;
    // A duck from 50 to 200 ms at ratio 0.2, with a bleep from 100 to 180 ms inside it.
    const std::vector<veilcast::model::Cue> cues
        = {veilcast::model::Cue(Json{{"id", "d"},
                                     {"type", "audio"},
                                     {"action", "duck"},
                                     {"startMs", 50},
                                     {"endMs", 200},
                                     {"params", {{"duckRatio", 0.2}}}}),
           veilcast::model::Cue(
               Json{{"id", "b"}, {"type", "audio"}, {"action", "bleep"}, {"startMs", 100}, {"endMs", 180}})};
    graph.setPlan(
        std::make_shared<const veilcast::model::CensorPlan>(veilcast::model::CensorPlan::build(cues)));
}

TEST(AudioOutput, DiskDriverCapturesExactlyWhatTheGraphRenders)
{
    veilcast::testsupport::TempDir dir;
    const std::string capture = (dir.path() / "capture.raw").string();
    // The disk driver writes every buffer to the capture file. A delay of 0 keeps it from pausing
    // between buffers.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture);
    ScopedEnv delay("SDL_DISKAUDIODELAY", "0");

    SineSource liveSource(440, 0.5);
    AudioGraph live;
    live.setSource(&liveSource);
    censor(live);
    AudioOutput output;
    ASSERT_TRUE(output.open(live).ok());
    EXPECT_EQ(output.driverName(), "disk");
    ASSERT_TRUE(waitForFrames(live, 24000, std::chrono::seconds(20)));
    output.close();

    const std::string bytes = veilcast::testsupport::readAll(capture);
    // Frames are interleaved stereo floats, so 8 bytes each. Any trailing partial frame is dropped
    // by the division.
    const std::size_t frames = bytes.size() / (2 * sizeof(float));
    const auto rendered = static_cast<std::size_t>(live.framesRendered());
    ASSERT_GE(rendered, 24000u);
    // SDL's device thread may write a few silent buffers before the device is unpaused; after those
    // the file holds every rendered frame, unchanged.
    ASSERT_GE(frames, rendered);
    // Whatever the file holds beyond the rendered count is lead-in. It may be at most 16384
    // frames, and all of it must be silent.
    const std::size_t lead = frames - rendered;
    EXPECT_LE(lead, 16u * 1024u);
    std::vector<float> captured(frames * 2);
    std::memcpy(captured.data(), bytes.data(), frames * 2 * sizeof(float));
    for (std::size_t i = 0; i < lead * 2; ++i)
        ASSERT_EQ(captured[i], 0.0f) << "lead-in sample " << i;

    // A fresh source and graph are built the same way and rendered in one call. Exact equality
    // then requires the output not to depend on the block sizes the device asked for.
    SineSource offlineSource(440, 0.5);
    AudioGraph offline;
    offline.setSource(&offlineSource);
    censor(offline);
    std::vector<float> expected(rendered * 2);
    offline.render(expected.data(), rendered);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(captured[lead * 2 + i], expected[i]) << "sample " << i;
}

TEST(AudioOutput, FallsBackToTheDummyDriverSoTheClockStillRuns)
{
    // An unknown driver name must still open successfully, on the dummy driver.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SineSource source(440, 0.5);
    AudioGraph graph;
    graph.setSource(&source);
    AudioOutput output;
    ASSERT_TRUE(output.open(graph).ok());
    EXPECT_EQ(output.driverName(), "dummy");
    EXPECT_TRUE(waitForFrames(graph, 4800, std::chrono::seconds(10))) << "the dummy device keeps rendering";
    output.close();
    // The counter must stay frozen for 60 ms after close, which shows the device no longer pulls.
    const auto stopped = graph.framesRendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(graph.framesRendered(), stopped) << "nothing renders after close";
}

} // namespace
