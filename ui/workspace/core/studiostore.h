#pragma once

#include "ui/workspace/core/keyvaluestore.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace veilcast::workspace {

// The media cache's one record: where the last opened video lives and what it looked like then,
// so a restore can tell whether it is still the same file. The file itself is never copied.
struct CachedMedia
{
    std::string path;     // absolute
    std::string filename; // the name as opened
    std::int64_t sizeBytes = 0;
    std::int64_t modifiedMs = 0; // the file's modification time, ms since the epoch
    std::int64_t savedAt = 0;

    bool operator==(const CachedMedia &) const = default;
};

// The studio's local store: one SQLite file ("veilcast.db", WAL journal) with a key-value table
// and the media cache. Everything is read once at opening and served from memory afterwards;
// writes are queued to a writer thread that owns the connection, so the interface thread never
// waits for the disk. Several writes of one key before the writer gets to them collapse into the
// newest. A file that cannot be used (corrupt, locked by another process, in a folder the user
// cannot write) costs one diagnostic line: corrupt files are moved aside and replaced, otherwise
// the store keeps its values in memory for this run only.
class StudioStore : public KeyValueStore
{
public:
    using Log = std::function<void(const std::string &line)>;

    static constexpr const char *kFileName = "veilcast.db";

    // Opens or creates the store in `folder`; `log` takes the diagnostic lines (any thread).
    static std::unique_ptr<StudioStore> open(const std::filesystem::path &folder, Log log);
    // A store kept in memory only (no folder, or tests of the callers).
    static std::unique_ptr<StudioStore> inMemory(Log log = {});
    ~StudioStore() override;

    StudioStore(const StudioStore &) = delete;
    StudioStore &operator=(const StudioStore &) = delete;

    // True when values reach a file and survive the run.
    bool isPersistent() const { return m_db != nullptr; }
    std::filesystem::path filePath() const { return m_path; }

    std::optional<std::string> read(const std::string &key) const override;
    void write(const std::string &key, const std::string &value) override;
    void remove(const std::string &key) override;
    // Writes the value `make` returns, calling it on the writer thread so a large record is
    // serialised there; none removes the key. Reads see the value once it is made.
    void writeWith(const std::string &key, std::function<std::optional<std::string>()> make) override;

    void saveCachedMedia(const CachedMedia &record);
    std::optional<CachedMedia> loadCachedMedia() const;
    void clearCachedMedia();

    // Blocks until every queued write has reached the file (tests and shutdown).
    void flush();

private:
    struct Op
    {
        std::uint64_t seq = 0;
        std::optional<std::string> value; // none: remove
        std::function<std::optional<std::string>()> make;
    };
    struct MediaOp
    {
        std::optional<CachedMedia> record; // none: clear
    };

    StudioStore(sqlite3 *db, std::filesystem::path path, Log log);
    void enqueue(const std::string &key, Op op);
    void run();
    bool commit(std::map<std::string, Op> &ops, std::optional<MediaOp> &media);
    void loadAll();
    void report(const std::string &line) const;

    sqlite3 *m_db = nullptr; // writer thread only once the thread runs; null in memory
    std::filesystem::path m_path;
    Log m_log;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;              // guarded by m_mutex: work queued or stopping
    std::condition_variable m_idle;              // guarded by m_mutex: a batch finished
    std::map<std::string, std::string> m_values; // guarded by m_mutex: what reads see
    std::map<std::string, std::uint64_t> m_seqs; // guarded by m_mutex: newest op per key
    std::map<std::string, Op> m_pending;         // guarded by m_mutex
    std::optional<MediaOp> m_pendingMedia;       // guarded by m_mutex
    std::optional<CachedMedia> m_media;          // guarded by m_mutex
    std::uint64_t m_lastSeq = 0;                 // guarded by m_mutex
    bool m_busy = false;                         // guarded by m_mutex: a batch is being written
    bool m_stopping = false;                     // guarded by m_mutex
    bool m_reportedWriteFailure = false;         // writer thread only
    std::thread m_writer;
};

} // namespace veilcast::workspace
