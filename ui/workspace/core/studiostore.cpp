/*
 * A KeyValueStore backed by an SQLite file, plus one cached-media record, that serves reads from
 * memory and writes on a thread of its own. open creates the folder, checks and prepares the file,
 * sets a damaged file aside and retries once, and falls back to a memory-only store on any other
 * trouble; a working store loads every row into memory and then starts the writer. Plain writes
 * and removals update memory at once and leave the latest operation per key in a queue, which run
 * takes as a batch and commit writes in one transaction. flush waits for the queue to drain, and
 * the destructor lets the writer finish before closing.
 */
#include "ui/workspace/core/studiostore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace veilcast::workspace {

namespace {

// IF NOT EXISTS keeps existing rows on every later open; kv holds the key-value pairs and
// media_cache at most the one record under kMediaId.
constexpr const char *kSchema = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "CREATE TABLE IF NOT EXISTS media_cache(id TEXT PRIMARY KEY, "
                                "path TEXT NOT NULL, filename TEXT NOT NULL, size_bytes INTEGER NOT NULL, "
                                "modified_ms INTEGER NOT NULL, saved_at INTEGER NOT NULL);";

// The only media cache record; one id keeps the single-record rule in the table itself.
constexpr const char *kMediaId = "current";

// Another program holding the file may let go quickly (a backup tool, the sqlite3 shell).
constexpr int kBusyTimeoutMs = 250;

// Used only for the suffix that names a set-aside file.
std::int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Lets the unique_ptr close the connection on every early return in tryOpen.
struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// What went wrong at opening, and what to do about it.
enum class Trouble {
    None,
    Corrupt,    // move the file aside and start a new one
    Unavailable // keep this run in memory
};

// db is filled only when trouble is None; on any failure the local connection closes as tryOpen
// returns.
struct Opened
{
    Connection db;
    Trouble trouble = Trouble::None;
    std::string detail;
};

Trouble classify(int code)
{
    // The mask keeps the primary code, so extended corruption codes map like their base; anything
    // but corruption or a non-database file, locks included, means Unavailable.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Trouble::Corrupt;
    default:
        return Trouble::Unavailable;
    }
}

// Runs one statement that returns a single text (a pragma); none on failure.
std::optional<std::string> scalar(sqlite3 *db, const char *sql, int &code)
{
    sqlite3_stmt *stmt = nullptr;
    // code reports the outcome: SQLITE_OK after a row or an empty result, otherwise the failing
    // prepare or step code; text stays none when no row comes back.
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK)
        return std::nullopt;
    std::optional<std::string> text;
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        const unsigned char *value = sqlite3_column_text(stmt, 0);
        // A NULL first column reads as an empty string.
        text = value ? reinterpret_cast<const char *>(value) : "";
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE)
        code = SQLITE_OK;
    sqlite3_finalize(stmt);
    return text;
}

Opened tryOpen(const std::filesystem::path &file)
{
    Opened result;
    sqlite3 *raw = nullptr;
    // The full-mutex flag serialises use of the connection, which loadAll uses on the opening
    // thread and the writer thread uses afterwards.
    int code = sqlite3_open_v2(file.string().c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    Connection db(raw);
    auto failed = [&](int failure) {
        result.trouble = classify(failure);
        // sqlite3_open_v2 may hand back a handle even when it fails, so its message is preferred;
        // without one, the code's generic text is used.
        result.detail = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(failure);
        if ((failure & 0xff) == SQLITE_BUSY || (failure & 0xff) == SQLITE_LOCKED)
            result.detail = "locked by another process";
        return std::move(result);
    };
    if (code != SQLITE_OK)
        return failed(code);
    // Extended codes give later failures their detail; classify masks them back to the primary
    // code.
    sqlite3_extended_result_codes(db.get(), 1);
    // A lock held by another process is waited for up to 250 ms before a statement fails as busy.
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    std::optional<std::string> mode = scalar(db.get(), "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK)
        return failed(code);
    if (!mode || *mode != "wal") {
        result.trouble = Trouble::Unavailable;
        result.detail = "the write-ahead journal could not be enabled";
        return result;
    }
    // A process crash loses nothing in WAL mode with NORMAL; only a power cut may lose the newest
    // commits, never the file's consistency.
    if (sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_errcode(db.get()));
    std::optional<std::string> check = scalar(db.get(), "PRAGMA quick_check", code);
    if (code != SQLITE_OK)
        return failed(code);
    // quick_check answers "ok" when it finds nothing; otherwise its first message becomes the
    // detail and the file is set aside as damaged.
    if (!check || *check != "ok") {
        result.trouble = Trouble::Corrupt;
        result.detail = check ? *check : "integrity check failed";
        return result;
    }
    // The schema, and proof that this process may write: a file another process holds locked
    // refuses here rather than on every later write.
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_extended_errcode(db.get()));
    if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The code is taken before ROLLBACK, which would replace the connection's last error.
        const int failure = sqlite3_extended_errcode(db.get());
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(failure);
    }
    result.db = std::move(db);
    return result;
}

// Keeps a damaged store for inspection instead of deleting it.
std::string setAside(const std::filesystem::path &file)
{
    // A file named X becomes X.corrupt-<ms>, and its -wal and -shm companions become
    // X.corrupt-<ms>-wal and X.corrupt-<ms>-shm, so the three stay together.
    const std::string stamp = ".corrupt-" + std::to_string(wallClockMs());
    std::error_code ec;
    std::filesystem::rename(file, file.string() + stamp, ec);
    for (const char *suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        const std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::exists(side, ignored))
            std::filesystem::rename(side, file.string() + stamp + suffix, ignored);
    }
    // Only the main file's rename counts: an empty result means it stayed in place, and a
    // companion that fails to move is ignored.
    return ec ? std::string() : file.filename().string() + stamp;
}

} // namespace

std::unique_ptr<StudioStore> StudioStore::open(const std::filesystem::path &folder, Log log)
{
    const std::filesystem::path file = folder / kFileName;
    // Gives back a store with no connection and no writer thread, so every change lives in memory
    // only.
    auto memoryOnly = [&](const std::string &why) {
        if (log)
            log("[Veilcast] Local store " + file.string() + " cannot be used (" + why
                + "); drafts and remembered choices are not kept this session");
        return std::unique_ptr<StudioStore>(new StudioStore(nullptr, file, std::move(log)));
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return memoryOnly(ec.message());
    Opened opened = tryOpen(file);
    // A damaged file gets one retry at the same path after being moved aside; if that still fails,
    // or the trouble was anything else, the store falls back to memory.
    if (opened.trouble == Trouble::Corrupt) {
        opened.db.reset();
        const std::string aside = setAside(file);
        if (aside.empty())
            return memoryOnly("damaged and cannot be moved aside: " + opened.detail);
        if (log)
            log("[Veilcast] Local store " + file.string() + " was damaged (" + opened.detail
                + "); moved aside as " + aside + " and started anew");
        opened = tryOpen(file);
    }
    if (opened.trouble != Trouble::None)
        return memoryOnly(opened.detail);
    // The store takes over the raw connection and closes it in its destructor.
    auto store = std::unique_ptr<StudioStore>(new StudioStore(opened.db.release(), file, std::move(log)));
    // Loading happens before the writer starts, so reads begin with the file's contents and
    // nothing else uses the connection yet.
    store->loadAll();
    // The thread keeps a plain pointer; the destructor joins it before the store goes away.
    store->m_writer = std::thread([raw = store.get()] { raw->run(); });
    return store;
}

std::unique_ptr<StudioStore> StudioStore::inMemory(Log log)
{
    return std::unique_ptr<StudioStore>(new StudioStore(nullptr, {}, std::move(log)));
}

StudioStore::StudioStore(sqlite3 *db, std::filesystem::path path, Log log)
    : m_db(db)
    , m_path(std::move(path))
    , m_log(std::move(log))
{}

StudioStore::~StudioStore()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so the writer's wait predicate cannot miss it between its check and
        // its sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Only a store opened on a file has a writer thread to join.
    if (m_writer.joinable())
        m_writer.join(); // writes what is queued first
    if (m_db)
        sqlite3_close_v2(m_db);
}

void StudioStore::report(const std::string &line) const
{
    if (m_log)
        m_log(line);
}

void StudioStore::loadAll()
{
    // Called before the writer thread starts, so the connection is still this thread's.
    sqlite3_stmt *stmt = nullptr;
    // A statement that fails to prepare leaves the map empty; finalising a null statement does
    // nothing.
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char *value = sqlite3_column_text(stmt, column);
                // Rows are read with their byte lengths, so values containing NUL bytes survive.
                return std::string(value ? reinterpret_cast<const char *>(value) : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            };
            m_values[text(0)] = text(1);
        }
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT path, filename, size_bytes, modified_ms, saved_at FROM media_cache "
                           "WHERE id = ?",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        // Only the row under the fixed id is read, into m_media.
        sqlite3_bind_text(stmt, 1, kMediaId, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            CachedMedia media;
            media.path = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            media.filename = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            media.sizeBytes = sqlite3_column_int64(stmt, 2);
            media.modifiedMs = sqlite3_column_int64(stmt, 3);
            media.savedAt = sqlite3_column_int64(stmt, 4);
            m_media = std::move(media);
        }
    }
    sqlite3_finalize(stmt);
}

std::optional<std::string> StudioStore::read(const std::string &key) const
{
    // Reads never touch the file; they see each write or removal as soon as it is queued.
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void StudioStore::write(const std::string &key, const std::string &value)
{
    // An Op with a value is a write; one with neither value nor maker, as remove builds, is a
    // removal.
    Op op;
    op.value = value;
    enqueue(key, std::move(op));
}

void StudioStore::remove(const std::string &key)
{
    enqueue(key, Op{});
}

void StudioStore::writeWith(const std::string &key, std::function<std::optional<std::string>()> make)
{
    Op op;
    op.make = std::move(make);
    enqueue(key, std::move(op));
}

void StudioStore::enqueue(const std::string &key, Op op)
{
    {
        std::lock_guard lock(m_mutex);
        // Sequence numbers rise across all keys; m_seqs keeps the newest per key so run can tell
        // whether a maker's result is still the latest.
        op.seq = ++m_lastSeq;
        m_seqs[key] = op.seq;
        // With a connection, writeWith leaves the old value readable until the writer has run the
        // maker.
        if (!op.make) {
            if (op.value)
                m_values[key] = *op.value;
            else
                m_values.erase(key);
        } else if (!m_db) {
            // Without a writer thread the value is made here; the store is memory anyway.
            std::optional<std::string> made = op.make();
            if (made)
                m_values[key] = std::move(*made);
            else
                m_values.erase(key);
            return;
        }
        if (!m_db)
            return;
        // Only the newest operation per key waits: a write followed by a removal before the writer
        // runs puts only the removal on disk.
        m_pending[key] = std::move(op);
    }
    m_wake.notify_one();
}

void StudioStore::saveCachedMedia(const CachedMedia &record)
{
    {
        std::lock_guard lock(m_mutex);
        // Memory changes at once; m_pendingMedia holds only the latest save or clear, so a clear
        // after a save leaves just the deletion to write.
        m_media = record;
        if (!m_db)
            return;
        m_pendingMedia = MediaOp{record};
    }
    m_wake.notify_one();
}

std::optional<CachedMedia> StudioStore::loadCachedMedia() const
{
    std::lock_guard lock(m_mutex);
    return m_media;
}

void StudioStore::clearCachedMedia()
{
    {
        std::lock_guard lock(m_mutex);
        m_media.reset();
        if (!m_db)
            return;
        // An empty record tells commit to delete the row.
        m_pendingMedia = MediaOp{};
    }
    m_wake.notify_one();
}

void StudioStore::flush()
{
    std::unique_lock lock(m_mutex);
    // Returns at once for a memory-only store; otherwise waits until the queue is empty and no
    // batch is being written, so earlier changes have either reached the file or failed.
    m_idle.wait(lock, [this] { return !m_db || (m_pending.empty() && !m_pendingMedia && !m_busy); });
}

void StudioStore::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The predicate also wakes on stopping alone, so a wake after the stop request still takes
        // any batch queued before it.
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty() || m_pendingMedia; });
        if (m_pending.empty() && !m_pendingMedia)
            return; // stopping with nothing left to write
        // The whole queue is taken at once; changes queued from now on go to the next batch.
        std::map<std::string, Op> ops = std::move(m_pending);
        m_pending.clear();
        std::optional<MediaOp> media = std::move(m_pendingMedia);
        m_pendingMedia.reset();
        // m_busy keeps flush waiting while the batch is out of the queue but not yet committed.
        m_busy = true;
        lock.unlock();

        // Records are serialised here, away from the interface thread.
        for (auto &[key, op] : ops) {
            // Plain writes and removals already set m_values at enqueue.
            if (!op.make)
                continue;
            // The maker runs unlocked, so the interface thread can keep reading and queuing
            // meanwhile.
            op.value = op.make();
            op.make = nullptr;
            std::lock_guard made(m_mutex);
            // Example: writeWith takes seq 4; while its maker runs, a plain write takes seq 5 and
            // sets m_values. The numbers no longer match, so memory keeps seq 5's value, while
            // disk gets seq 4's in this batch and seq 5's in the next.
            if (m_seqs[key] == op.seq) { // a newer write or removal has already set what reads see
                if (op.value)
                    m_values[key] = *op.value;
                else
                    m_values.erase(key);
            }
        }
        // Written without the lock; m_values already holds the batch, so reads see it whether or
        // not the commit succeeds.
        const bool written = commit(ops, media);

        lock.lock();
        // A success ends the run of failures, so the next failure is logged again.
        if (written)
            m_reportedWriteFailure = false;
        m_busy = false;
        m_idle.notify_all();
    }
}

// The batch is one transaction: any failed step rolls back every key and the media change
// together.
bool StudioStore::commit(std::map<std::string, Op> &ops, std::optional<MediaOp> &media)
{
    auto failed = [&](const char *what) {
        // One line per run of failures (a full disk would otherwise log on every edit).
        if (!m_reportedWriteFailure)
            report(std::string("[Veilcast] Failed to write the local store (") + what
                   + "): " + sqlite3_errmsg(m_db));
        m_reportedWriteFailure = true;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("begin");
    sqlite3_stmt *put = nullptr;
    sqlite3_stmt *del = nullptr;
    // The upsert keeps one row per key; both statements are prepared once and reused for every
    // key.
    bool ok = sqlite3_prepare_v2(m_db,
                                 "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &put, nullptr)
                  == SQLITE_OK
              && sqlite3_prepare_v2(m_db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = ops.begin(); ok && it != ops.end(); ++it) {
        // A value means upsert, none means delete.
        sqlite3_stmt *stmt = it->second.value ? put : del;
        sqlite3_reset(stmt);
        // SQLITE_STATIC binds without copying, since the key and value strings in ops outlive the
        // step.
        sqlite3_bind_text(stmt, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        if (it->second.value)
            sqlite3_bind_text64(stmt, 2, it->second.value->data(), it->second.value->size(), SQLITE_STATIC,
                                SQLITE_UTF8);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && media) {
        sqlite3_stmt *stmt = nullptr;
        // Both forms use the fixed id, so the table never holds more than one media row.
        const char *sql = media->record
                              ? "INSERT OR REPLACE INTO media_cache(id, path, filename, size_bytes, "
                                "modified_ms, saved_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                              : "DELETE FROM media_cache WHERE id = ?1";
        ok = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(stmt, 1, kMediaId, -1, SQLITE_STATIC);
            if (const std::optional<CachedMedia> &record = media->record) {
                sqlite3_bind_text(stmt, 2, record->path.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(stmt, 3, record->filename.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(stmt, 4, record->sizeBytes);
                sqlite3_bind_int64(stmt, 5, record->modifiedMs);
                sqlite3_bind_int64(stmt, 6, record->savedAt);
            }
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    if (!ok)
        return failed("write");
    // Nothing from the batch is visible in the file until this commit succeeds.
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("commit");
    return true;
}

} // namespace veilcast::workspace
