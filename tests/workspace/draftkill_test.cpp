// Work survives a killed studio: a studio editing by itself (studio_editor) is killed with
// SIGKILL at random moments, some of them while its draft is being written, over and over in
// one data folder. Every next start must offer a draft holding every change that was followed by
// the debounce's quiet (plus a margin for a loaded machine) before the kill, and the store must
// never be found damaged.
#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/subtitles/core/clock.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

using namespace veilcast;

namespace {

constexpr std::int64_t kDebounceMs = 800;
// The timer and the write themselves take time, more so on a busy machine.
constexpr std::int64_t kMarginMs = 500;

struct Edit
{
    int cues;
    std::int64_t atMs;
};

std::string integrity(const std::filesystem::path &file)
{
    sqlite3 *db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        result.clear();
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void *out, int, char **values, char **) {
                *static_cast<std::string *>(out) += values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

// Reads the editor's lines until `done` says stop or the editor goes quiet for too long.
bool readLines(QProcess &editor, const std::function<bool(const QString &line)> &done, int timeoutMs = 30000)
{
    for (;;) {
        while (editor.canReadLine())
            if (done(QString::fromUtf8(editor.readLine()).trimmed()))
                return true;
        if (!editor.waitForReadyRead(timeoutMs))
            return false;
    }
}

TEST(DraftKill, EveryStartAfterAKillOffersTheSettledWork)
{
    testsupport::TempDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data.path().string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    const QString program = testsupport::builtTool("tests/workspace/studio_editor");
    const std::filesystem::path file = data.path() / "veilcast-studio" / "veilcast.db";

    std::mt19937 random(20261217);
    int required = 0; // what the next offer must hold at least
    int made = 0;     // what the killed session had made
    int duringWrites = 0;
    constexpr int kKills = 22;
    for (int round = 0; round <= kKills; ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(program, {QStringLiteral("1500")});
        ASSERT_TRUE(editor.waitForStarted(10000));
        int offered = -1;
        QString lastId;
        ASSERT_TRUE(readLines(editor, [&](const QString &line) {
            if (!line.startsWith(QLatin1String("OFFER ")))
                return false;
            offered = line.section(QLatin1Char(' '), 1, 1).toInt();
            lastId = line.section(QLatin1Char(' '), 2, 2);
            return true;
        })) << editor.readAllStandardError().toStdString();
        EXPECT_GE(offered, required) << "settled changes are missing from the draft";
        EXPECT_LE(offered, made);
        if (offered > 0) {
            EXPECT_EQ(lastId.toStdString(), "cue-" + std::to_string(offered));
        }
        if (round == kKills) {
            editor.kill();
            editor.waitForFinished(5000);
            break;
        }

        // Kill after a few edits: at once, while the draft is due (debounce run out, write under
        // way), or later.
        const int editsBeforeKill = 2 + static_cast<int>(random() % 4);
        const int kind = static_cast<int>(random() % 3);
        std::vector<Edit> edits;
        ASSERT_TRUE(readLines(editor, [&](const QString &line) {
            if (!line.startsWith(QLatin1String("EDIT ")))
                return false;
            edits.push_back({line.section(QLatin1Char(' '), 1, 1).toInt(),
                             line.section(QLatin1Char(' '), 2, 2).toLongLong()});
            return static_cast<int>(edits.size()) >= editsBeforeKill;
        })) << editor.readAllStandardError().toStdString();
        const std::int64_t delay = kind == 0   ? random() % 300
                                   : kind == 1 ? kDebounceMs + random() % 60
                                               : 1000 + random() % 800;
        const std::int64_t due = edits.back().atMs + delay;
        // Later edits may come while waiting; they count like the others.
        while (subtitles::epochMs() < due) {
            editor.waitForReadyRead(static_cast<int>(std::max<std::int64_t>(1, due - subtitles::epochMs())));
            while (editor.canReadLine()) {
                const QString line = QString::fromUtf8(editor.readLine()).trimmed();
                if (line.startsWith(QLatin1String("EDIT ")))
                    edits.push_back({line.section(QLatin1Char(' '), 1, 1).toInt(),
                                     line.section(QLatin1Char(' '), 2, 2).toLongLong()});
            }
        }
        const std::int64_t killedAt = subtitles::epochMs();
        editor.kill(); // SIGKILL
        ASSERT_TRUE(editor.waitForFinished(5000));
        while (editor.canReadLine()) { // printed before the kill, read after it
            const QString line = QString::fromUtf8(editor.readLine()).trimmed();
            if (line.startsWith(QLatin1String("EDIT ")))
                edits.push_back({line.section(QLatin1Char(' '), 1, 1).toInt(),
                                 line.section(QLatin1Char(' '), 2, 2).toLongLong()});
        }
        duringWrites += kind == 1;
        const std::string errors = editor.readAllStandardError().toStdString();
        EXPECT_EQ(errors.find("damaged"), std::string::npos) << errors;

        required = offered;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const std::int64_t quietUntil = i + 1 < edits.size() ? edits[i + 1].atMs : killedAt;
            if (quietUntil - edits[i].atMs > kDebounceMs + kMarginMs)
                required = std::max(required, edits[i].cues);
        }
        made = edits.back().cues;
        EXPECT_EQ(integrity(file), "ok");
    }
    EXPECT_GE(duringWrites, 5);
}

} // namespace
