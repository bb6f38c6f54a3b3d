// A crash leaves its record for the next start: a child process installs the handler and dies
// of a fatal signal; the record is read once and removed.
#include "tests/support/tempdir.h"
#include "ui/workspace/widgets/errorlog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

TEST(FatalSignalLog, ACrashLeavesItsRecordForTheNextStart)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "last-fatal-signal.txt").string();
    for (auto [signal, text] : {std::pair{SIGSEGV, "Fatal signal SIGSEGV: invalid memory access"},
                                std::pair{SIGABRT, "Fatal signal SIGABRT: the program aborted"}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!installFatalSignalLog(path))
                _exit(3);
            std::raise(signal);
            _exit(4); // not reached: the signal still ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(takeFatalSignalRecord(path), std::optional<std::string>(text));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(takeFatalSignalRecord(path), std::nullopt); // a clean run leaves none
    }
    EXPECT_FALSE(installFatalSignalLog(std::string(5000, 'x')));
}

} // namespace
