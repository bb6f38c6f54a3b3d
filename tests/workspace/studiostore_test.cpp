// The local store: values and the media cache survive a reopen, writes reach the file from the
// writer thread with the newest value winning, and a file that cannot be used costs one line and
// leaves a working (if forgetful) store.
#include "tests/support/tempdir.h"
#include "ui/workspace/core/studiostore.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

using namespace veilcast;
using namespace veilcast::workspace;
namespace fs = std::filesystem;

namespace {

// Collects log lines. The callback captures this, so a Lines object must outlive every store given
// its log().
struct Lines
{
    std::vector<std::string> all;
    StudioStore::Log log()
    {
        return [this](const std::string &line) {
            all.push_back(line);
        };
    }
};

// What another program sees in the file, through its own connection.
std::map<std::string, std::string> rowsOnDisk(const fs::path &file, std::string *journal = nullptr)
{
    std::map<std::string, std::string> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed
        // before returning.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_exec(
        db, "SELECT key, value FROM kv",
        [](void *out, int, char **values, char **) {
            (*static_cast<std::map<std::string, std::string> *>(out))[values[0]] = values[1];
            return 0;
        },
        &rows, nullptr);
    if (journal)
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void *out, int, char **values, char **) {
                *static_cast<std::string *>(out) = values[0];
                return 0;
            },
            journal, nullptr);
    sqlite3_close(db);
    return rows;
}

TEST(StudioStore, ValuesAndTheMediaRecordSurviveAReopen)
{
    testsupport::TempDir dir;
    const fs::path folder = dir.path() / "veilcast-studio";
    const CachedMedia media{"/films/Long Film.mkv", "Long Film.mkv", 7'340'032'000, 1'765'000'000'000,
                            1'765'000'100'000};
    Lines lines;
    {
        // The store ends with this scope. The disk check below runs with no flush, so closing the
        // store must bring every queued write to the file.
        auto store = StudioStore::open(folder, lines.log());
        ASSERT_TRUE(store->isPersistent());
        store->write("veilcast_timeline_mode", "expanded");
        store->write("veilcast_project_draft_v1", "old");
        // The value comes from the function, not the argument, and it replaces "old".
        store->writeWith("veilcast_project_draft_v1", [] { return std::optional<std::string>("{\"n\":1}"); });
        store->write("gone", "x");
        store->remove("gone");
        store->saveCachedMedia(media);
        // The read is answered from memory without waiting for the write to reach the file.
        EXPECT_EQ(store->read("veilcast_timeline_mode"), "expanded"); // at once, before the file
    }
    std::string journal;
    // Exactly these two rows are found. "gone" was removed, and the media record is not one of the
    // kv rows.
    EXPECT_EQ(rowsOnDisk(folder / "veilcast.db", &journal),
              (std::map<std::string, std::string>{{"veilcast_project_draft_v1", "{\"n\":1}"},
                                                  {"veilcast_timeline_mode", "expanded"}}));
    EXPECT_EQ(journal, "wal");

    auto again = StudioStore::open(folder, lines.log());
    EXPECT_EQ(again->read("veilcast_project_draft_v1"), "{\"n\":1}");
    EXPECT_EQ(again->read("gone"), std::nullopt);
    EXPECT_EQ(again->loadCachedMedia(), media);
    again->clearCachedMedia();
    // Flushed before another store opens the same file while this one is still open.
    again->flush();
    EXPECT_EQ(StudioStore::open(folder, lines.log())->loadCachedMedia(), std::nullopt);
    // A healthy file produces no log lines at all.
    EXPECT_TRUE(lines.all.empty());
}

TEST(StudioStore, AWriteMadeOnTheWriterThreadNeverHidesANewerOne)
{
    testsupport::TempDir dir;
    auto store = StudioStore::open(dir.path(), {});
    std::atomic<bool> release{false};
    std::thread::id madeOn;
    // The value function runs on the writer thread. It records its thread and then blocks until
    // released.
    store->writeWith("k", [&] {
        madeOn = std::this_thread::get_id();
        while (!release)
            std::this_thread::yield();
        return std::optional<std::string>("slow");
    });
    // Wait until the writer is inside the slow record, then overtake it.
    while (madeOn == std::thread::id())
        std::this_thread::yield();
    store->write("k", "newer");
    release = true;
    store->flush();
    // The slow value was made on another thread, and the newer write still wins, both in memory
    // and on disk.
    EXPECT_NE(madeOn, std::this_thread::get_id());
    EXPECT_EQ(store->read("k"), "newer");
    EXPECT_EQ(rowsOnDisk(dir.path() / "veilcast.db")["k"], "newer");

    // A value function that returns nothing deletes the key.
    store->writeWith("k", [] { return std::optional<std::string>(); }); // none removes
    store->flush();
    EXPECT_EQ(store->read("k"), std::nullopt);
    EXPECT_TRUE(rowsOnDisk(dir.path() / "veilcast.db").empty());
}

// A damaged file is moved aside with one line, and the studio starts with an empty store that
// keeps what is written from then on.
TEST(StudioStore, DamagedFilesAreSetAsideAndReplaced)
{
    struct Case
    {
        const char *name;
        std::function<void(const fs::path &file)> damage;
    };
    const std::vector<Case> cases{
        {"not a database",
         [](const fs::path &file) {
             // Replaces the whole file with plain text.
             testsupport::TempDir::writeTo(file, "hello world, not SQLite");
         }},
        {"garbage after the header",
         [](const fs::path &file) {
             std::string bytes = testsupport::readAll(file);
             // Everything from offset 100 onward is overwritten with a byte pattern, while the
             // first 100 bytes stay as they were.
             for (std::size_t i = 100; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(i * 7);
             testsupport::TempDir::writeTo(file, bytes);
         }},
        {"truncated",
         [](const fs::path &file) {
             // Cuts the file to a third of its size.
             fs::resize_file(file, fs::file_size(file) / 3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        {
            auto store = StudioStore::open(dir.path(), {});
            for (int i = 0; i < 200; ++i) // several pages, so a cut lands inside the data
                store->write("key" + std::to_string(i), std::string(100, 'v'));
        }
        c.damage(dir.path() / "veilcast.db");
        Lines lines;
        auto store = StudioStore::open(dir.path(), lines.log());
        // Exactly one line, naming the file the damaged database was moved to.
        ASSERT_EQ(lines.all.size(), 1u);
        EXPECT_NE(lines.all[0].find("moved aside as veilcast.db.corrupt-"), std::string::npos)
            << lines.all[0];
        // The new file is a persistent store that starts empty.
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->read("key1"), std::nullopt);
        store->write("after", "kept");
        store.reset();
        // A fresh open shows that the value written after the damage survived.
        EXPECT_EQ(StudioStore::open(dir.path(), {})->read("after"), "kept");
        int asides = 0;
        for (const auto &entry : fs::directory_iterator(dir.path()))
            asides += entry.path().filename().string().starts_with("veilcast.db.corrupt-");
        EXPECT_GE(asides, 1);
    }
}

TEST(StudioStore, AFileLockedByAnotherProcessIsLeftAloneAndTheRunKeepsMemory)
{
    testsupport::TempDir dir;
    {
        auto store = StudioStore::open(dir.path(), {});
        store->write("veilcast_project_draft_v1", "theirs");
    }
    // The sqlite3 shell takes the file for itself and keeps it while its input stays open.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QString::fromStdString((dir.path() / "veilcast.db").string())});
    ASSERT_TRUE(shell.waitForStarted(5000)) << "the sqlite3 shell is needed";
    // Exclusive locking mode, an exclusive transaction and a write make the shell hold the file.
    // "held" is printed once the lock is taken.
    shell.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nCREATE TABLE held(x);\nSELECT 'held';\n");
    QByteArray said;
    // Reads output until "held" arrives, or until five seconds pass with nothing new.
    while (!said.contains("held") && shell.waitForReadyRead(5000))
        said += shell.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held")) << said.toStdString();

    Lines lines;
    // The locked file gives one log line and a store that works in memory only.
    auto store = StudioStore::open(dir.path(), lines.log());
    ASSERT_EQ(lines.all.size(), 1u);
    EXPECT_NE(lines.all[0].find("locked by another process"), std::string::npos) << lines.all[0];
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(store->read("veilcast_project_draft_v1"), std::nullopt); // starts clean
    store->write("veilcast_timeline_mode", "compact");
    EXPECT_EQ(store->read("veilcast_timeline_mode"), "compact");
    // The store is dropped before the shell releases its lock.
    store.reset();

    // Closing its input ends the shell, which lets go of the lock.
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(5000));
    // The other program's file is untouched, and not set aside.
    EXPECT_EQ(rowsOnDisk(dir.path() / "veilcast.db")["veilcast_project_draft_v1"], "theirs");
}

TEST(StudioStore, AFolderThatCannotBeWrittenKeepsTheRunInMemory)
{
    testsupport::TempDir dir;
    fs::path folder = dir.path() / "readonly";
    fs::create_directories(folder);
    // The owner keeps only read and search on the folder, so no file can be created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes through permission bits; a pseudo file system refuses it too.
    if (geteuid() == 0)
        folder = "/proc/veilcast-studio";
    Lines lines;
    // The folder cannot take the database, so one line is logged and the store keeps everything in
    // memory.
    auto store = StudioStore::open(folder, lines.log());
    ASSERT_EQ(lines.all.size(), 1u);
    EXPECT_NE(lines.all[0].find("cannot be used"), std::string::npos) << lines.all[0];
    EXPECT_FALSE(store->isPersistent());
    store->write("k", "v");
    store->saveCachedMedia({"/a.mkv", "a.mkv", 1, 2, 3});
    // A store held in memory has nothing queued for a file.
    store->flush(); // nothing to wait for
    EXPECT_EQ(store->read("k"), "v");
    EXPECT_TRUE(store->loadCachedMedia().has_value());
    // Restores the permissions so the temporary folder can be removed.
    fs::permissions(dir.path() / "readonly", fs::perms::owner_all);
}

} // namespace
