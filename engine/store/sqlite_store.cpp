// Stored settings on SQLite: one table, WAL journal, one transaction per frame.
//
// A frame's commit never waits for the disk (synchronous=NORMAL): it is written to the WAL and
// so outlives the process however it ends; a power cut may lose the last ones but never tears
// the file. Sync, at pause, focus loss and quit, waits for the disk (see SqliteBackend::Sync).
//
// Opening is done in two phases. The first only reads (query_only) and decides whether the file
// is ours and healthy; nothing is written until it is, so a damaged file can be reported or moved
// aside exactly as it was found. The second switches on WAL, creates the table and prepares the
// statements kept for the backend's life.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "engine/store/store.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalizer>;

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

enum class Fault : uint8_t { None, Damaged, Unusable };

struct Problem {
    Fault fault = Fault::None;
    std::string why;
};

Fault FaultOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Fault::Damaged;
        default:
            return Fault::Unusable;
    }
}

Problem SqliteProblem(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {FaultOf(rc), msg};
}

// A commit that did not go through, in the classes a player's notice words.
SaveFailure CommitFailure(sqlite3* db, int rc) {
    std::string why = sqlite3_errmsg(db);
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return {SaveFault::DiskFull, why};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {SaveFault::ReadOnly, why};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {SaveFault::InUse, why};
        case SQLITE_CANTOPEN:
            return {SaveFault::FileMissing, why};
        default:
            return {SaveFault::WriteError, why};
    }
}

// "<store>.lock", held with flock: the kernel lets it go when the process ends however it
// ends, so a killed game never leaves the store locked.
class LockFile {
  public:
    LockFile() = default;
    explicit LockFile(int fd) : fd_(fd) {}
    LockFile(LockFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    LockFile& operator=(LockFile&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);
    }

  private:
    int fd_ = -1;
};

// Fails with the reason; busy when another process holds it.
Status TakeLock(const std::string& path, LockFile& out, bool& busy) {
    busy = false;
    const std::string lockPath = path + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail("cannot create the lock file " + lockPath + ": " + std::strerror(errno));
    LockFile lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        return Fail(busy ? "it is in use by another game (" + lockPath +
                               " is locked); close that one first"
                         : "cannot lock " + lockPath + ": " + std::strerror(errno));
    }
    out = std::move(lock);
    return Status::Ok();
}

Stmt Prepare(sqlite3* db, const char* sql, Problem& p) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        p = SqliteProblem(db, rc);
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

// Runs a statement that returns no rows (or whose rows do not matter).
bool Run(sqlite3* db, const char* sql, Problem& p) {
    Stmt s = Prepare(db, sql, p);
    if (!s) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        p = SqliteProblem(db, rc);
        return false;
    }
    return true;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : "";
}

// One row of the table: its key, and its value or why the row is not one we write.
Result<StoreValue> DecodeRow(sqlite3_stmt* s, std::string& key) {
    // Storage classes first: reading a column as another class converts it.
    int typeCls = sqlite3_column_type(s, 1);
    int cls = sqlite3_column_type(s, 2);
    key = ColumnText(s, 0);
    int64_t type = sqlite3_column_int64(s, 1);
    if (typeCls != SQLITE_INTEGER) return Fail("key '" + key + "' has a type that is not a number");
    switch (type) {
        case static_cast<int64_t>(StoreType::Int): {
            int64_t i = sqlite3_column_int64(s, 2);
            if (cls != SQLITE_INTEGER || i < std::numeric_limits<int32_t>::min() ||
                i > std::numeric_limits<int32_t>::max())
                return Fail("key '" + key + "' is typed int but its value is not a 32-bit integer");
            return StoreValue::Int(static_cast<int32_t>(i));
        }
        case static_cast<int64_t>(StoreType::Float): {
            // SQLite keeps no NaN; we write it as NULL.
            if (cls == SQLITE_NULL)
                return StoreValue::Float(std::numeric_limits<float>::quiet_NaN());
            // Any REAL: amounts that need a double's precision are kept under this type too.
            if (cls != SQLITE_FLOAT)
                return Fail("key '" + key + "' is typed float but its value is not a number");
            return StoreValue::Float(sqlite3_column_double(s, 2));
        }
        case static_cast<int64_t>(StoreType::String):
            if (cls != SQLITE_TEXT)
                return Fail("key '" + key + "' is typed string but its value is not text");
            return StoreValue::String(ColumnText(s, 2));
        default:
            return Fail("key '" + key + "' has unknown type " + std::to_string(type));
    }
}

// Reads every row. Stops at the first bad row or read error.
bool ReadRows(sqlite3* db, sqlite3_stmt* select, StoreTable& out, Problem& p) {
    out.clear();
    sqlite3_reset(select);
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key;
        Result<StoreValue> v = DecodeRow(select, key);
        if (!v) {
            sqlite3_reset(select);
            p = {Fault::Damaged, v.error()};
            return false;
        }
        out[std::move(key)] = std::move(*v);
    }
    if (rc != SQLITE_DONE) p = SqliteProblem(db, rc);
    sqlite3_reset(select);
    return rc == SQLITE_DONE;
}

struct Column {
    const char* name;
    const char* declType;
    int notNull;
    int pk;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"type", "INTEGER", 1, 0},
    {"value", "", 0, 0},
};

bool SameNoCase(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

// The schema must be empty (a new file) or hold just our table, its key index and nothing else.
bool CheckSchema(sqlite3* db, bool& hasTable, Problem& p) {
    hasTable = false;
    Stmt objects = Prepare(db, "SELECT type, name FROM sqlite_master ORDER BY name", p);
    if (!objects) return false;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        std::string type = ColumnText(objects.get(), 0);
        std::string name = ColumnText(objects.get(), 1);
        if (type == "table" && name == "settings") {
            hasTable = true;
        } else if (!(type == "index" && name == "sqlite_autoindex_settings_1")) {
            p = {Fault::Damaged, "unexpected " + type + " '" + name + "' (not a settings store)"};
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        p = SqliteProblem(db, rc);
        return false;
    }
    if (!hasTable) return true;

    Stmt info =
        Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')", p);
    if (!info) return false;
    std::string found;
    bool match = true;
    size_t n = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        std::string name = ColumnText(info.get(), 0);
        std::string decl = ColumnText(info.get(), 1);
        int notNull = sqlite3_column_int(info.get(), 2);
        int pk = sqlite3_column_int(info.get(), 3);
        found += (found.empty() ? "" : ", ") + name + (decl.empty() ? "" : " " + decl) +
                 (pk ? " PRIMARY KEY" : "") + (notNull ? " NOT NULL" : "");
        if (n >= std::size(kColumns) || name != kColumns[n].name ||
            !SameNoCase(decl, kColumns[n].declType) || notNull != kColumns[n].notNull ||
            pk != kColumns[n].pk)
            match = false;
        ++n;
    }
    if (rc != SQLITE_DONE) {
        p = SqliteProblem(db, rc);
        return false;
    }
    if (!match || n != std::size(kColumns)) {
        p = {Fault::Damaged, "table settings has the wrong columns (" + found + ")"};
        return false;
    }
    return true;
}

class SqliteBackend final : public StoreBackend {
  public:
    SqliteBackend(std::string path, Db db) : path_(std::move(path)), db_(std::move(db)) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) {
            dev_ = st.st_dev;
            ino_ = st.st_ino;
        }
    }

    void HoldLock(LockFile lock) { lock_ = std::move(lock); }
    // A file found bad: closing must not fold a crash's WAL into it.
    void KeepWalOnClose() {
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    // Statements for the backend's life; false with the reason when one will not compile.
    bool PrepareStatements(Problem& p) {
        sqlite3* db = db_.get();
        begin_ = Prepare(db, "BEGIN IMMEDIATE", p);
        commit_ = Prepare(db, "COMMIT", p);
        rollback_ = Prepare(db, "ROLLBACK", p);
        upsert_ = Prepare(db,
                          "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                          "value = excluded.value",
                          p);
        erase_ = Prepare(db, "DELETE FROM settings WHERE key = ?1", p);
        eraseAll_ = Prepare(db, "DELETE FROM settings", p);
        select_ = Prepare(db, "SELECT key, type, value FROM settings", p);
        return begin_ && commit_ && rollback_ && upsert_ && erase_ && eraseAll_ && select_;
    }

    StoreTable Load() override {
        StoreTable t;
        Problem p;
        // Rows were checked when the file was opened; this only fails if someone else writes
        // the file meanwhile. Keep what was read rather than nothing.
        if (!ReadRows(db_.get(), select_.get(), t, p))
            std::fprintf(stderr, "store %s: reading failed: %s\n", path_.c_str(), p.why.c_str());
        return t;
    }

    bool Commit(const StoreChanges& changes, bool deleteAllFirst) override {
        // SQLite goes on writing to a file that was deleted or replaced, where nothing can
        // find it again: that is a failure, not a save. One stat per commit.
        if (!SameFileAtPath()) return false;
        if (!Step(begin_.get())) return false;
        bool ok = !deleteAllFirst || Step(eraseAll_.get());
        for (size_t i = 0; ok && i < changes.size(); ++i) {
            const StoreChange& c = changes[i];
            ok = c.value ? Upsert(*c.key, *c.value) : Erase(*c.key);
        }
        if (ok) ok = Step(commit_.get());
        // A failed COMMIT may leave the transaction open (busy) or already rolled back (I/O).
        if (!ok && !sqlite3_get_autocommit(db_.get())) {
            const SaveFailure first = failure_;  // the rollback's result is not the reason
            Step(rollback_.get());
            failure_ = first;
        }
        return ok;
    }

    // The WAL is folded into the main file (the checkpoint syncs the WAL, then the file), so it
    // stays short and the file alone holds every commit. Then a row added and taken back: after
    // a fold the WAL starts over, and SQLite syncs its new header; done here, that sync is not
    // the next frame's. When a reader (the store tool) kept part of the WAL from the file, that
    // write runs under synchronous=FULL, whose sync covers the whole WAL. Measured against a
    // FULL commit alone and a checkpoint alone in bench/store_commit_bench.cpp.
    bool Sync() override {
        if (!SameFileAtPath()) return false;
        int walFrames = 0, folded = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 &walFrames, &folded);
        // Busy: another connection is folding it; the FULL write below syncs the WAL anyway.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) return Failed(rc);
        if (rc == SQLITE_OK && folded == walFrames) return WriteAndTakeBack();
        // A pragma that takes effect when compiled, not when stepped: no kept statement.
        if (!Exec("PRAGMA synchronous = FULL")) return false;
        const bool ok = WriteAndTakeBack();
        const SaveFailure failed = failure_;
        // Frames go on without waiting, whatever happened above.
        const bool normal = Exec("PRAGMA synchronous = NORMAL");
        if (!ok) failure_ = failed;
        return ok && normal;
    }

    SaveFailure LastFailure() const override { return failure_; }
    std::string Describe() const override { return "sqlite:" + path_; }

    // A transaction that writes and takes back one row: a file that reads well but cannot be
    // written shows it now, before the game counts on it. False with the result code.
    bool ProbeWrite(int& rc) {
        rc = SQLITE_OK;
        if (WriteAndTakeBack()) return true;
        rc = lastRc_;
        return false;
    }

  private:
    bool Failed(int rc) {
        lastRc_ = rc;
        failure_ = CommitFailure(db_.get(), rc);
        return false;
    }

    bool Exec(const char* sql) {
        const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || Failed(rc);
    }

    // A transaction that changes no row for good.
    bool WriteAndTakeBack() {
        static const std::string kProbeKey = "\x01write check";
        static const StoreValue kProbe = StoreValue::Int(0);
        const StoreChange add{&kProbeKey, &kProbe};
        const StoreChange take{&kProbeKey, nullptr};
        return Commit({add, take}, false);
    }

    bool SameFileAtPath() {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) {
            failure_ = {errno == ENOENT ? SaveFault::FileMissing : SaveFault::WriteError,
                        errno == ENOENT
                            ? "the file was deleted"
                            : std::string("cannot see the file: ") + std::strerror(errno)};
            return false;
        }
        if (st.st_dev != dev_ || st.st_ino != ino_) {
            failure_ = {SaveFault::FileMissing, "the file was replaced by another one"};
            return false;
        }
        return true;
    }

    bool Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        // Read before the reset, which may clear the system error.
        if (rc != SQLITE_DONE) {
            lastRc_ = rc;
            failure_ = CommitFailure(db_.get(), rc);
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    bool BindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }

    bool Upsert(const std::string& key, const StoreValue& v) {
        sqlite3_stmt* s = upsert_.get();
        bool ok = BindKey(s, key) && sqlite3_bind_int(s, 2, static_cast<int>(v.type)) == SQLITE_OK;
        switch (v.type) {
            case StoreType::Int:
                ok = ok && sqlite3_bind_int(s, 3, v.i) == SQLITE_OK;
                break;
            case StoreType::Float:
                // REAL is a double, so it gives the value back bit for bit.
                ok = ok && (std::isnan(v.f) ? sqlite3_bind_null(s, 3)
                                            : sqlite3_bind_double(s, 3, v.f)) == SQLITE_OK;
                break;
            case StoreType::String:
                ok = ok && sqlite3_bind_text64(s, 3, v.s.data(), v.s.size(), SQLITE_STATIC,
                                               SQLITE_UTF8) == SQLITE_OK;
                break;
        }
        if (!ok) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return false;
        }
        return Step(s);
    }

    bool Erase(const std::string& key) {
        if (!BindKey(erase_.get(), key)) return false;
        return Step(erase_.get());
    }

    std::string path_;
    LockFile lock_;  // declared first: let go only after the database has closed
    Db db_;
    // Declared after db_ so they are finalized before it closes.
    Stmt begin_, commit_, rollback_, upsert_, erase_, eraseAll_, select_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    SaveFailure failure_;
    int lastRc_ = SQLITE_OK;
};

struct Attempt {
    std::unique_ptr<SqliteBackend> backend;
    Problem problem;
};

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

Attempt TryOpen(const std::string& path, StoreAccess access) {
    Attempt a;
    Problem& p = a.problem;
    // A WAL left by a crash holds committed frames; keep it whole if the file turns out bad.
    bool hadWal = Exists(path + "-wal");

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        p = SqliteProblem(db.get(), rc);
        return a;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another process (the store tool, a second game) may hold the write lock for a moment.
    sqlite3_busy_timeout(db.get(), 1000);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        p = {Fault::Unusable, "the file is read-only"};
        return a;
    }

    // Phase one: reads only.
    auto keepWalOnBadFile = [&] {
        if (hadWal) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    };
    if (!Run(db.get(), "PRAGMA query_only = 1", p)) return a;
    {
        // The full check: the quick one passes files whose index and rows disagree, which then
        // read a renamed key as missing or a changed amount as good.
        Stmt check = Prepare(db.get(), "PRAGMA integrity_check", p);
        if (!check) {
            keepWalOnBadFile();
            return a;
        }
        // "ok", or a list of problems (rows, or lines within a row); the first few say enough.
        std::string verdict;
        int nLines = 0;
        bool bMore = false;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            std::string text = ColumnText(check.get(), 0);
            for (size_t from = 0; from <= text.size();) {
                size_t to = std::min(text.find('\n', from), text.size());
                if (nLines < 3)
                    verdict += (nLines ? "; " : "") + text.substr(from, to - from);
                else
                    bMore = true;
                ++nLines;
                from = to + 1;
            }
        }
        if (bMore) verdict += "; ...";
        if (nLines == 0) {
            p = SqliteProblem(db.get(), rc);
            keepWalOnBadFile();
            return a;
        }
        if (verdict != "ok") {
            p = {Fault::Damaged, "integrity check failed: " + verdict};
            keepWalOnBadFile();
            return a;
        }
    }
    bool hasTable = false;
    if (!CheckSchema(db.get(), hasTable, p)) {
        keepWalOnBadFile();
        return a;
    }
    if (hasTable) {
        Stmt select = Prepare(db.get(), "SELECT key, type, value FROM settings", p);
        StoreTable rows;
        if (!select || !ReadRows(db.get(), select.get(), rows, p)) {
            keepWalOnBadFile();
            return a;
        }
    }

    // Phase two: the file is ours (or new); set it up for writing.
    if (!Run(db.get(), "PRAGMA query_only = 0", p)) return a;
    if (!Run(db.get(), "PRAGMA journal_mode = WAL", p)) return a;
    // NORMAL: a frame's commit is not waited for; Sync is (see the top of this file).
    if (!Run(db.get(), "PRAGMA synchronous = NORMAL", p)) return a;
    // SQLite folds the WAL into the file itself, inside a commit and waiting for the disk, once
    // it holds this many pages. Sync folds it first; this only bounds the WAL of a session that
    // never pauses (headless runs, about 130 pages a level).
    if (!Run(db.get(), "PRAGMA wal_autocheckpoint = 4000", p)) return a;
    // A WAL that grew that far is cut back when it starts over, not kept at its largest.
    if (!Run(db.get(), "PRAGMA journal_size_limit = 1048576", p)) return a;
    if (!Run(db.get(), kCreateTable, p)) return a;

    auto backend = std::make_unique<SqliteBackend>(path, std::move(db));
    if (!backend->PrepareStatements(p)) return a;
    if (access == StoreAccess::Write) {
        int probeRc = SQLITE_OK;
        if (!backend->ProbeWrite(probeRc)) {
            const SaveFailure f = backend->LastFailure();
            // Damage that only a write meets is damage; a full disk is not a reason to refuse
            // the game (it plays on, keeps its changes and says so); anything else refuses.
            if (f.fault != SaveFault::DiskFull) {
                p = {FaultOf(probeRc), "cannot write it: " + f.why};
                if (hadWal && p.fault == Fault::Damaged) backend->KeepWalOnClose();
                return a;
            }
        }
    }
    a.backend = std::move(backend);
    return a;
}

// First free "<path>.damaged", "<path>.damaged.1", ... (none of its three files taken).
std::string DamagedName(const std::string& path) {
    for (int n = 0;; ++n) {
        std::string name = path;
        name.append(".damaged");
        if (n) name.append(".").append(std::to_string(n));
        if (!Exists(name) && !Exists(name + "-wal") && !Exists(name + "-shm")) return name;
    }
}

}  // namespace

SqliteOpenResult OpenSqliteStore(const std::string& path, DamagedStore onDamage,
                                 StoreAccess access) {
    SqliteOpenResult r;
    if (path.empty()) {
        r.status = Fail("store path is empty");
        return r;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            r.status = Fail("cannot create folder " + parent.string() + " for store " + path +
                            ": " + ec.message());
            return r;
        }
    }
    if (fs::is_directory(path, ec)) {
        r.status = Fail("cannot open store " + path + ": it is a directory");
        return r;
    }

    // Before anything reads or moves the file: a second game must not move aside or write
    // what the first one is using.
    LockFile lock;
    if (access == StoreAccess::Write) {
        if (Status locked = TakeLock(path, lock, r.inUse); !locked) {
            r.status = Fail("cannot open store " + path + ": " + locked.error());
            return r;
        }
    }

    Attempt a = TryOpen(path, access);
    if (a.backend) {
        a.backend->HoldLock(std::move(lock));
        r.backend = std::move(a.backend);
        return r;
    }
    if (a.problem.fault != Fault::Damaged) {
        r.status = Fail("cannot open store " + path + ": " + a.problem.why);
        return r;
    }
    if (onDamage == DamagedStore::Fail) {
        r.status = Fail("store " + path + " is damaged (" + a.problem.why + "); left untouched");
        return r;
    }

    std::string aside = DamagedName(path);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!Exists(from)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            // A WAL left behind would be replayed into the fresh file, so stop here.
            r.status = Fail("store " + path + " is damaged (" + a.problem.why +
                            ") and could not be moved to " + aside + suffix + ": " + ec.message());
            return r;
        }
    }
    r.movedTo = aside;
    r.damage = a.problem.why;
    Attempt fresh = TryOpen(path, access);
    if (!fresh.backend) {
        r.status = Fail("cannot open store " + path + " after moving the damaged file to " + aside +
                        ": " + fresh.problem.why);
        return r;
    }
    fresh.backend->HoldLock(std::move(lock));
    r.backend = std::move(fresh.backend);
    return r;
}

}  // namespace engine
