/*
 * Runs RenderJob on its own against real renders, under a QCoreApplication owned by the test
 * fixture. Each test starts a job with a source path, an output path, an unset third field, an
 * optional preset and a shared plan. waitFor then spins the application's event loop until
 * finished fires or a minute passes, and the test inspects outcome(). Together the tests cover
 * where progress is delivered, refusal of a second start, cancellation, failure text, and
 * destroying a job mid-render.
 */
#include "ui/render/job/renderjob.h"

#include "tests/render/renderclips.h"
#include "ui/model/document.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::rendertest;
using render::RenderJob;
using render::RenderOutcome;
namespace fs = std::filesystem;

namespace {

// Parses the JSON and wraps the built plan in a shared const pointer, the form start() takes.
model::CensorPlanPtr planOf(const char *json)
{
    auto project = model::parseProject(json);
    EXPECT_TRUE(project);
    return std::make_shared<const model::CensorPlan>(model::CensorPlan::build(*project));
}

// An audio bleep at 500–900 ms and a video pixelate at 500–2900 ms, so both streams get filtered.
constexpr const char *kDocument = R"({"metadata":{},"cues":[
  {"id":"a","type":"audio","action":"bleep","startMs":500,"endMs":900},
  {"id":"v","type":"video","action":"pixelate","startMs":500,"endMs":2900}]})";

class RenderJobTest : public ::testing::Test
{
protected:
    // Runs the event loop until the job has finished (or a minute has passed).
    void waitFor(RenderJob &job)
    {
        // Both connections are made before exec. finished ends the loop, and the single-shot timer
        // ends it after 60 s, so a stuck job cannot hang the test.
        QObject::connect(&job, &RenderJob::finished, &m_app, &QCoreApplication::quit);
        QTimer::singleShot(60000, &m_app, &QCoreApplication::quit);
        m_app.exec();
    }

    // QCoreApplication keeps a reference to argc and a pointer to argv. These members are declared
    // before m_app so that they are initialised first and outlive it.
    int m_argc = 1;
    char m_name[16] = "renderjob_test";
    char *m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
    TempDir m_dir;
};

TEST_F(RenderJobTest, ReportsProgressOnItsThreadAndTheEnd)
{
    REQUIRE_PEER("ffmpeg");
    const auto film = makeClip(m_dir, "film", {.seconds = 3});
    const auto out = m_dir.path() / "out.mkv";
    RenderJob job(render::renderCensored);
    std::vector<render::RenderProgress> seen;
    QObject::connect(&job, &RenderJob::progressed, [&](const render::RenderProgress &progress) {
        // Every report must arrive on the application's thread, whichever thread does the
        // rendering.
        EXPECT_EQ(QThread::currentThread(), m_app.thread());
        seen.push_back(progress);
    });
    ASSERT_TRUE(
        job.start({film.string(), out.string(), std::nullopt, std::string("ultrafast")}, planOf(kDocument)));
    EXPECT_TRUE(job.running());
    // A second start while the first is running returns false.
    EXPECT_FALSE(job.start({film.string(), out.string(), std::nullopt, std::nullopt}, planOf(kDocument)));
    waitFor(job);

    ASSERT_TRUE(job.outcome());
    EXPECT_EQ(job.outcome()->state, RenderOutcome::State::Finished) << job.outcome()->error;
    // A 3 s clip gives 75 frames at 25 per second. The last progress report agrees with the
    // outcome and reads 100 percent.
    EXPECT_EQ(job.outcome()->report.frames, 75);
    EXPECT_FALSE(job.running());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().percent(), 100);
    EXPECT_EQ(seen.back().frames, 75);
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(RenderJobTest, CancelEndsItWithNothingWritten)
{
    REQUIRE_PEER("ffmpeg");
    const auto film = makeClip(m_dir, "film", {.seconds = 20});
    RenderJob job(render::renderCensored);
    // Cancel is wired to the first progress report, so the job is stopped as soon as it is seen to
    // be working.
    QObject::connect(&job, &RenderJob::progressed, &job, &RenderJob::cancel);
    ASSERT_TRUE(
        job.start({film.string(), (m_dir.path() / "out.mp4").string(), std::nullopt, std::string("veryslow")},
                  planOf(kDocument)));
    waitFor(job);
    ASSERT_TRUE(job.outcome());
    EXPECT_EQ(job.outcome()->state, RenderOutcome::State::Cancelled);
    // Exactly one entry, the source clip, is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

TEST_F(RenderJobTest, AFailureCarriesItsText)
{
    REQUIRE_PEER("ffmpeg");
    const auto film = makeClip(m_dir, "film", {.seconds = 1});
    RenderJob job(render::renderCensored);
    ASSERT_TRUE(job.start({film.string(), "/sys/out.mp4", std::nullopt, std::nullopt}, planOf(kDocument)));
    waitFor(job);
    ASSERT_TRUE(job.outcome());
    EXPECT_EQ(job.outcome()->state, RenderOutcome::State::Failed);
    // Writing under /sys is refused. The error text names the folder and gives the system's
    // reason.
    EXPECT_EQ(job.outcome()->error, "Cannot write to /sys: Permission denied");
}

TEST_F(RenderJobTest, DestroyingARunningJobStopsIt)
{
    REQUIRE_PEER("ffmpeg");
    const auto film = makeClip(m_dir, "film", {.seconds = 20});
    {
        RenderJob job(render::renderCensored);
        ASSERT_TRUE(job.start(
            {film.string(), (m_dir.path() / "out.mp4").string(), std::nullopt, std::string("veryslow")},
            planOf(kDocument)));
        // The loop runs for 300 ms so the render gets going, and then the job leaves scope while
        // still running.
        QTimer::singleShot(300, &m_app, &QCoreApplication::quit);
        m_app.exec();
    }
    // Queued reports of the gone job do nothing.
    QTimer::singleShot(50, &m_app, &QCoreApplication::quit);
    m_app.exec();
    // Again only the source clip remains, so the destroyed job left no output file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

} // namespace
