#include "src/lib/single_instance.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

using namespace veilcast;
using veilcast::testsupport::TempDir;

namespace {

TEST(HandOver, SurvivesEncodingAndRejectsGarbage)
{
    host::HandOver sent{QStringLiteral("/home/u/films"),
                        {QStringLiteral("veilcast"), QStringLiteral("a \"b\".mkv")}};
    QByteArray line = host::encodeHandOver(sent);
    ASSERT_TRUE(line.endsWith('\n'));
    host::HandOver received;
    ASSERT_TRUE(host::decodeHandOver(line.chopped(1), received));
    EXPECT_EQ(received.workingDirectory, sent.workingDirectory);
    EXPECT_EQ(received.arguments, sent.arguments);
    EXPECT_FALSE(host::decodeHandOver("{\"cwd\":1,\"args\":[]}", received));
    EXPECT_FALSE(host::decodeHandOver("not json", received));
}

// Drives the real studio binary: a first start owns the instance, later starts hand over.
class TwoStarts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int argc = 0;
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, nullptr);
        m_key = QStringLiteral("veilcast-test-%1").arg(QRandomGenerator::global()->generate());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("VEILCAST_INSTANCE_KEY"), m_key);
    }

    void TearDown() override
    {
        for (auto &process : m_running) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QProcess *startFirst()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->start(testsupport::builtTool("src/veilcast"), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        // Listening once a connection is accepted.
        QElapsedTimer clock;
        clock.start();
        bool listening = false;
        while (!listening && clock.elapsed() < 20000) {
            QLocalSocket probe;
            probe.connectToServer(m_key);
            listening = probe.waitForConnected(200);
            if (!listening)
                QThread::msleep(100);
        }
        EXPECT_TRUE(listening) << "the first start never listened";
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    testsupport::ProcessResult secondStart(const QStringList &args, const QString &cwd)
    {
        return testsupport::runProcess(testsupport::builtTool("src/veilcast"), args, cwd, 30000, m_env);
    }

    static bool waitForOutput(QProcess *process, const std::string &needle, std::string &seen)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            seen += process->readAllStandardError().toStdString();
            if (seen.find(needle) != std::string::npos)
                return true;
            process->waitForReadyRead(200);
        }
        return false;
    }

    std::unique_ptr<QCoreApplication> m_app;
    QString m_key;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_running;
};

TEST_F(TwoStarts, SecondStartHandsItsPathToTheFirstAndExits)
{
    TempDir dir;
    const std::string clip = dir.write("clip.mp4", "x").string();
    QProcess *first = startFirst();

    // A relative path resolves against the second start's folder, not the first's.
    auto second = secondStart({QStringLiteral("clip.mp4")}, QString::fromStdString(dir.path().string()));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    std::string seen;
    EXPECT_TRUE(waitForOutput(first, "[Veilcast] open-media-file: " + clip + "\n", seen)) << seen;

    // No arguments: nothing is emitted, but the second start still ends at once.
    auto bare = secondStart({}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoStarts, ACrashedInstanceDoesNotBlockTheNextStart)
{
    TempDir dir;
    const std::string clip = dir.write("after.mkv", "x").string();
    QProcess *crashed = startFirst();
    crashed->kill(); // SIGKILL leaves the lock file and the socket behind
    crashed->waitForFinished(5000);

    QProcess *next = startFirst();
    ASSERT_EQ(next->state(), QProcess::Running);
    auto handed = secondStart({QString::fromStdString(clip)}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(handed.exitCode, 0);
    std::string seen;
    EXPECT_TRUE(waitForOutput(next, "[Veilcast] open-media-file: " + clip + "\n", seen)) << seen;
}

} // namespace
