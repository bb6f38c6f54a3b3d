/*
 * Exercises the single-instance guard, in which a first start owns a key and later starts hand
 * their working folder and arguments to it over a local socket. The HandOver encoding is checked
 * on its own. TwoStarts runs the built studio binary with a random key and a private
 * XDG_RUNTIME_DIR, probes its socket until it listens, and reads the lines it prints on standard
 * error. HandOverSocket drives SingleInstance in-process in the order acquire, then listen,
 * collecting arguments through startReceived. The last test forks a child that switches to another
 * user id, to show that starts from that user are not delivered.
 */
#include "src/lib/single_instance.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace veilcast;
using veilcast::testsupport::TempDir;

namespace {

// The encoded line ends in one newline, which is cut off before decoding, and a quoted argument
// survives the round trip. A cwd that is not a string, or text that is not JSON, makes decode
// return false.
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
    // QProcess and QLocalSocket need a core application, so one is made only if none exists yet.
    // The random key keeps separate runs from meeting each other's instances. The socket path is
    // built as <runtime>/<key>.socket, where the binary is expected to listen.
    void SetUp() override
    {
        int argc = 0;
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, nullptr);
        m_key = QStringLiteral("veilcast-test-%1").arg(QRandomGenerator::global()->generate());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("VEILCAST_INSTANCE_KEY"), m_key);
        // The lock and the socket go to this private folder.
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_runtime.path().string()));
        m_socket = QString::fromStdString((m_runtime.path() / (m_key.toStdString() + ".socket")).string());
    }

    // Kills every process the test started so that none outlives the fixture while still holding
    // the key.
    void TearDown() override
    {
        for (auto &process : m_running) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // A started process is not listening yet, so this keeps trying to connect for up to 20
    // seconds. Each try waits 200 ms for a connection and then sleeps 100 ms. Only a successful
    // connect shows the socket is ready for a second start.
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
            probe.connectToServer(m_socket);
            listening = probe.waitForConnected(200);
            if (!listening)
                QThread::msleep(100);
        }
        EXPECT_TRUE(listening) << "the first start never listened";
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    // Runs to completion in the given folder with a 30-second limit, since a second start is
    // expected to hand over and exit.
    testsupport::ProcessResult secondStart(const QStringList &args, const QString &cwd)
    {
        return testsupport::runProcess(testsupport::builtTool("src/veilcast"), args, cwd, 30000, m_env);
    }

    // Accumulates standard error into seen across polls, so a needle split over two reads is still
    // found. Returns false after 15 seconds.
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

    // Set only when this fixture created the application; otherwise it stays empty and the
    // existing instance is left alone.
    std::unique_ptr<QCoreApplication> m_app;
    TempDir m_runtime;
    QString m_key;
    QString m_socket;
    QProcessEnvironment m_env;
    // Owns the started processes; TearDown kills each one.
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
    // The first start prints the path made absolute against the second start's folder, which shows
    // that the working folder travels with the arguments.
    EXPECT_TRUE(waitForOutput(first, "[Veilcast] open-media-file: " + clip + "\n", seen)) << seen;

    // No arguments: nothing is emitted, but the second start still ends at once.
    auto bare = secondStart({}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(bare.exitCode, 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

// After SIGKILL, the dead instance's leftover lock and socket must be taken over rather than read
// as a running instance.
TEST_F(TwoStarts, ACrashedInstanceDoesNotBlockTheNextStart)
{
    TempDir dir;
    const std::string clip = dir.write("after.mkv", "x").string();
    QProcess *crashed = startFirst();
    crashed->kill(); // SIGKILL leaves the lock file and the socket behind
    crashed->waitForFinished(5000);

    // startFirst returns only once this new process accepts connections on the same socket path.
    QProcess *next = startFirst();
    ASSERT_EQ(next->state(), QProcess::Running);
    auto handed = secondStart({QString::fromStdString(clip)}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(handed.exitCode, 0);
    std::string seen;
    EXPECT_TRUE(waitForOutput(next, "[Veilcast] open-media-file: " + clip + "\n", seen)) << seen;
}

// XDG_RUNTIME_DIR is removed and TMPDIR points at a plain file, so there is no folder for the
// lock. The studio should warn once and keep running without the guard.
TEST_F(TwoStarts, WithoutAPrivateFolderTheStudioStartsAnywayWithOneWarning)
{
    TempDir dir;
    const std::string notAFolder = dir.write("plain-file", "x").string();
    m_env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    m_env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(notAFolder));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_env);
    process->start(testsupport::builtTool("src/veilcast"), {});
    ASSERT_TRUE(process->waitForStarted(10000));
    std::string seen;
    EXPECT_TRUE(waitForOutput(process.get(), "[Veilcast] Starting without the single-instance guard: ", seen))
        << seen;
    // Still running: the missing guard is not taken for another instance.
    process->waitForFinished(1500);
    EXPECT_EQ(process->state(), QProcess::Running);
    seen += process->readAllStandardError().toStdString();
    // One line of its own (Qt adds its own notes about the missing runtime folder).
    size_t warnings = 0;
    // Moving one past each hit lets the search find later lines without counting the same one
    // twice.
    for (size_t at = 0; (at = seen.find("[Veilcast] Starting without", at)) != std::string::npos; ++at)
        ++warnings;
    EXPECT_EQ(warnings, 1u) << seen;
    // Handed to the fixture so that TearDown kills it.
    m_running.push_back(std::move(process));
}

// A running instance listening in a runtime folder of its own, and the starts it has heard.
class HandOverSocket : public ::testing::Test
{
protected:
    // acquire must report Owned before listen is called. The handler appends each start's
    // arguments to heard, and the tests process events in a loop so that it can fire.
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(m_argc, nullptr);
        ASSERT_EQ(first.acquire(), host::SingleInstance::Claim::Owned);
        ASSERT_TRUE(first.listen());
        QObject::connect(&first, &host::SingleInstance::startReceived,
                         [this](const host::HandOver &start) { heard.push_back(start.arguments); });
    }

    int m_argc = 0;
    std::unique_ptr<QCoreApplication> m_app;
    TempDir runtime;
    // Declared after runtime, so that folder exists before the instance is constructed with its
    // path; members are initialised in declaration order.
    host::SingleInstance first{QString::fromStdString(runtime.path().string()), QStringLiteral("k")};
    std::vector<QStringList> heard;
};

// A second SingleInstance on the same folder and key sees AnotherRuns. Its handOver is called on
// another thread so the main thread stays free to process events while it waits.
TEST_F(HandOverSocket, LivesInThePrivateFolderAndHearsOnlyItsOwnUser)
{
    EXPECT_EQ(first.serverPath().toStdString(), (runtime.path() / "k.socket").string());
    host::SingleInstance second(QString::fromStdString(runtime.path().string()), QStringLiteral("k"));
    EXPECT_EQ(second.acquire(), host::SingleInstance::Claim::AnotherRuns);

    std::thread sender([&] {
        EXPECT_TRUE(second.handOver({QStringLiteral("/"), {QStringLiteral("a.mkv")}}));
    });
    QElapsedTimer clock;
    clock.start();
    // Processes events in 50 ms slices for up to 10 seconds, until a start is heard.
    while (heard.empty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sender.join();
    ASSERT_EQ(heard.size(), 1u);
    // Only the arguments are compared here; the working folder is not checked.
    EXPECT_EQ(heard[0], QStringList{QStringLiteral("a.mkv")});
}

TEST_F(HandOverSocket, AStartOfAnotherUserIsNotHeardEvenWhereItCanConnect)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can speak as another user";
    // Folder and socket opened to everyone, as a careless umask or a shared folder would: only the
    // check of the peer's user id stands between another user and the running studio.
    ::chmod(runtime.path().c_str(), 0777);
    const std::string socketPath = first.serverPath().toStdString();
    ::chmod(socketPath.c_str(), 0777);
    const QByteArray line = host::encodeHandOver({QStringLiteral("/"), {QStringLiteral("evil.mkv")}});

    // The child changes its group before its user, since once the user id is dropped the group can
    // no longer be changed. Exit codes 2, 3 and 4 mark which step failed, and 0 means both connect
    // and write went through.
    const pid_t child = ::fork();
    if (child == 0) {
        // Another user: connect and send a start, then report whether both went through.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        ::_exit(::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size() ? 0 : 4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // The parent keeps processing events while it waits, so the listener can accept and read the
    // child's connection.
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 0 confirms the bytes reached the socket, so an empty heard list below comes from the
    // listener rejecting the peer, not from a failed connection.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user reached the socket and sent its start";
    // Gives the listener one more second to deliver anything before checking that nothing was
    // heard.
    clock.restart();
    while (clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(heard.empty());
}

} // namespace
