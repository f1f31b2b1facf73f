// What a frame's commit costs on an SQLite store, and what the sync at pause, focus loss and
// quit costs, with the first commit after it (which pays a restart of the WAL if the sync left
// it to that frame). The game's own path through Store, and beside it the same transactions on
// a bare connection under the choices there were: commits under synchronous=FULL (each waits
// for the disk), and a sync that is only a FULL commit or only a checkpoint.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A level's worth of frames that write: what the WAL holds when a pause comes.
constexpr int kFramesPerLevel = 66;

class TempFolder {
  public:
    TempFolder() {
        char tmpl[] = "/tmp/voltrun-commit-bench-XXXXXX";
        dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string File(const char* name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

// The writes of a busy frame: the game's own keys, amounts and a saved board.
void WriteFrame(engine::Store& store, int n) {
    store.SetDouble("MoneyAmount", 100.0 + n * 0.25);
    store.SetInt("MergeableSpawnGoalSpawnedAmount", n % 40);
    store.SetFloat("Stats_TotalPlayDuration", static_cast<float>(n) / 60.0f);
    store.SetString("SavedGrid", "{\"nRows\":4,\"nColumns\":5,\"listMergeableLevels\":[" +
                                     std::to_string(n % 11) + ",9,8,7,6,2,0,0,0,0]}");
}

engine::Store OpenStore(const std::string& path) {
    auto opened = engine::OpenSqliteStore(path, engine::DamagedStore::Fail);
    return engine::Store(opened ? std::move(opened.backend) : engine::MakeMemoryBackend());
}

void BM_StoreFrameCommit(benchmark::State& state) {
    TempFolder folder;
    engine::Store store = OpenStore(folder.File("store.db"));
    int n = 0;
    for (auto _ : state) {
        WriteFrame(store, ++n);
        if (!store.Commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_StoreFrameCommit)->Unit(benchmark::kMicrosecond);

// Time: the sync after a level's frames; next_commit_us: the frame after it.
void BM_StoreSync(benchmark::State& state) {
    TempFolder folder;
    engine::Store store = OpenStore(folder.File("store.db"));
    int n = 0;
    double next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerLevel; ++i) {
            WriteFrame(store, ++n);
            store.Commit();
        }
        auto from = Clock::now();
        if (!store.Sync()) state.SkipWithError("sync failed");
        state.SetIterationTime(Seconds(from));
        WriteFrame(store, ++n);
        from = Clock::now();
        store.Commit();
        next += Seconds(from);
    }
    state.counters["next_commit_us"] =
        benchmark::Counter(next * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreSync)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- The same on a bare connection, for the choices not taken -------------------------------

class BareStore {
  public:
    explicit BareStore(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
        Exec(
            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, "
            "type INTEGER NOT NULL, value)");
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, type, value) VALUES(?1, 1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr);
    }
    ~BareStore() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }
    bool Frame(int n) {
        Exec("BEGIN IMMEDIATE");
        for (const char* key : {"MoneyAmount", "MergeableSpawnGoalSpawnedAmount", "Level"}) {
            sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 2, n);
            sqlite3_step(upsert_);
            sqlite3_reset(upsert_);
        }
        return Exec("COMMIT");
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// Each frame's commit under a synchronous level: FULL waits for the disk, as it was.
void BM_BareFrameCommit(benchmark::State& state, const char* synchronous) {
    TempFolder folder;
    BareStore db(folder.File("bare.db"));
    db.Exec(synchronous);
    int n = 0;
    for (auto _ : state)
        if (!db.Frame(++n)) state.SkipWithError("commit failed");
}
BENCHMARK_CAPTURE(BM_BareFrameCommit, full, "PRAGMA synchronous = FULL")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareFrameCommit, normal, "PRAGMA synchronous = NORMAL")
    ->Unit(benchmark::kMicrosecond);

// A sync made of `sync` alone, after a level of NORMAL frames; next_commit_us as above.
void BM_BareSync(benchmark::State& state, const char* const* sync) {
    TempFolder folder;
    BareStore db(folder.File("bare.db"));
    int n = 0;
    double next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerLevel; ++i) db.Frame(++n);
        auto from = Clock::now();
        for (const char* const* sql = sync; *sql; ++sql)
            if (!db.Exec(*sql)) state.SkipWithError(*sql);
        state.SetIterationTime(Seconds(from));
        from = Clock::now();
        db.Frame(++n);
        next += Seconds(from);
    }
    state.counters["next_commit_us"] =
        benchmark::Counter(next * 1e6 / static_cast<double>(state.iterations()));
}
// A commit under FULL syncs the WAL and every frame before it, but the WAL only grows.
constexpr const char* kFullCommit[] = {"PRAGMA synchronous = FULL",
                                       "BEGIN IMMEDIATE",
                                       "INSERT INTO settings VALUES('x', 1, 0)",
                                       "DELETE FROM settings WHERE key = 'x'",
                                       "COMMIT",
                                       "PRAGMA synchronous = NORMAL",
                                       nullptr};
// Folds the WAL and syncs it and the file, but leaves its restart to the next frame.
constexpr const char* kCheckpoint[] = {"PRAGMA wal_checkpoint(PASSIVE)", nullptr};
constexpr const char* kTruncate[] = {"PRAGMA wal_checkpoint(TRUNCATE)", nullptr};
BENCHMARK_CAPTURE(BM_BareSync, full_commit, kFullCommit)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareSync, checkpoint, kCheckpoint)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareSync, checkpoint_truncate, kTruncate)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
