// What opening a store costs: the whole open (lock, full integrity check, rows read, write
// check) and, beside it, the full and the quick integrity check alone on the same file, for
// a store of a long-played game's size and one with thousands of keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/store.h"

namespace {

// A store of that many keys in a fresh folder, closed (its journal folded in), as a game
// leaves it.
class StoreFile {
  public:
    explicit StoreFile(int keys) {
        char tmpl[] = "/tmp/voltrun-store-bench-XXXXXX";
        dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
        path_ = dir_ + "/store.db";
        auto opened = engine::OpenSqliteStore(path_, engine::DamagedStore::Fail);
        engine::Store store(std::move(opened.backend));
        for (int i = 0; i < keys; ++i) {
            const std::string key = "Stats_Key_" + std::to_string(i);
            if (i % 3 == 0)
                store.SetInt(key, i);
            else if (i % 3 == 1)
                store.SetFloat(key, static_cast<float>(i) * 0.5f);
            else
                store.SetString(key, std::string(48, 'g'));  // a saved board's size of text
        }
        store.Commit();
    }
    ~StoreFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string dir_, path_;
};

void Open(benchmark::State& state, engine::StoreAccess access) {
    StoreFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto opened = engine::OpenSqliteStore(file.path(), engine::DamagedStore::MoveAside, access);
        if (!opened) state.SkipWithError(opened.error().c_str());
        benchmark::DoNotOptimize(opened.backend);
    }
}
// As a game opens it, and as the store tool's dump does (no lock, no write check).
void BM_StoreOpen(benchmark::State& state) {
    Open(state, engine::StoreAccess::Write);
}
void BM_StoreOpenToRead(benchmark::State& state) {
    Open(state, engine::StoreAccess::Read);
}
// 20 keys is what 120 levels of the casual bot leave (18, in a 12 KB file); 5000 is far
// past any real game.
BENCHMARK(BM_StoreOpen)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreOpenToRead)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

void RunCheck(benchmark::State& state, const char* pragma) {
    StoreFile file(static_cast<int>(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
void BM_StoreIntegrityCheck(benchmark::State& state) {
    RunCheck(state, "PRAGMA integrity_check");
}
void BM_StoreQuickCheck(benchmark::State& state) {
    RunCheck(state, "PRAGMA quick_check");
}
BENCHMARK(BM_StoreIntegrityCheck)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreQuickCheck)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
