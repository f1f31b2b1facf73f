// Saving that fails: the reason, the kept changes and their retry, the one-game-per-store lock,
// the full integrity check at open, and what the engine says while saving fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/store/store.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/scoped_temp_dir.h"
#include "support/test_disk.h"

namespace {

namespace fs = std::filesystem;
using engine::DamagedStore;
using engine::OpenSqliteStore;
using engine::SaveFault;
using engine::Store;
using engine::StoreAccess;
using engine::StoreTable;
using engine::StoreValue;

using TempDir = testsupport::ScopedTempDir;

std::unique_ptr<engine::StoreBackend> OpenOrFail(const std::string& path,
                                                 StoreAccess access = StoreAccess::Write) {
    auto r = OpenSqliteStore(path, DamagedStore::Fail, access);
    EXPECT_TRUE(r.backend) << r.error();
    return std::move(r.backend);
}

// What is on disk, read as the store tool reads it (beside a game that holds the store).
StoreTable OnDisk(const std::string& path) {
    auto b = OpenOrFail(path, StoreAccess::Read);
    return b ? b->Load() : StoreTable{};
}

// ---- A real SQLite store on a disk that fills up ------------------------------------------
//
// A VFS over the platform's that fails every write while `g_diskFull` is set, as a full disk
// does, and every sync while `g_syncFailing` is; it counts the syncs of the file and of its WAL.
// Installed as the default, so OpenSqliteStore uses it unchanged.

bool g_diskFull = false;
int g_failCode = SQLITE_FULL;
bool g_syncFailing = false;
int g_fileSyncs = 0;
int g_walSyncs = 0;
bool g_walUnsynced = false;  // the WAL was written since its last sync
sqlite3_vfs* g_real = nullptr;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
    int openFlags;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

int ShimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (g_diskFull) return g_failCode;
    if (reinterpret_cast<ShimFile*>(f)->openFlags & SQLITE_OPEN_WAL) g_walUnsynced = true;
    return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int ShimClose(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int ShimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return Real(f)->pMethods->xRead(Real(f), p, n, off);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int ShimSync(sqlite3_file* f, int flags) {
    if (g_syncFailing) return SQLITE_IOERR_FSYNC;
    const int opened = reinterpret_cast<ShimFile*>(f)->openFlags;
    if (opened & SQLITE_OPEN_MAIN_DB) ++g_fileSyncs;
    if (opened & SQLITE_OPEN_WAL) {
        ++g_walSyncs;
        g_walUnsynced = false;
    }
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int ShimLock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xLock(Real(f), l);
}
int ShimUnlock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xUnlock(Real(f), l);
}
int ShimCheckReserved(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int ShimFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int ShimSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int ShimDevice(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShimShmUnmap(sqlite3_file* f, int del) {
    return Real(f)->pMethods->xShmUnmap(Real(f), del);
}

// No memory-mapped reads: every page goes through xRead and xWrite.
const sqlite3_io_methods kShimMethods = {
    2,
    ShimClose,
    ShimRead,
    ShimWrite,
    ShimTruncate,
    ShimSync,
    ShimFileSize,
    ShimLock,
    ShimUnlock,
    ShimCheckReserved,
    ShimFileControl,
    ShimSectorSize,
    ShimDevice,
    ShimShmMap,
    ShimShmLock,
    ShimShmBarrier,
    ShimShmUnmap,
    nullptr,
    nullptr,
};

int ShimOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->openFlags = flags;
    int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // A failed open leaves nothing to close; a successful one closes through the shim.
    shim->base.pMethods = rc == SQLITE_OK && shim->real->pMethods ? &kShimMethods : nullptr;
    return rc;
}

sqlite3_vfs g_shim;

class FullDisk : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        g_real = sqlite3_vfs_find(nullptr);
        g_shim = *g_real;
        g_shim.zName = "voltrun-full-disk";
        g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
        g_shim.xOpen = ShimOpen;
        g_shim.pNext = nullptr;
        ASSERT_EQ(sqlite3_vfs_register(&g_shim, 1), SQLITE_OK);
    }
    static void TearDownTestSuite() {
        sqlite3_vfs_unregister(&g_shim);
        sqlite3_vfs_register(g_real, 1);
    }
    void TearDown() override {
        g_diskFull = false;
        g_failCode = SQLITE_FULL;
        g_syncFailing = false;
    }
    TempDir dir_;
    std::string path_ = dir_.File("store.db");
};

TEST_F(FullDisk, FailedCommitSaysWhyKeepsEveryChangeAndSavesThemAllOnceSpaceReturns) {
    Store s(OpenOrFail(path_));
    s.SetInt("level", 1);
    s.SetString("gone", "soon");
    ASSERT_TRUE(s.Commit());
    EXPECT_FALSE(s.saveFailing());

    g_diskFull = true;
    s.SetInt("level", 2);
    s.DeleteKey("gone");
    EXPECT_FALSE(s.Commit());
    EXPECT_TRUE(s.saveFailing());
    EXPECT_EQ(s.saveFailure().fault, SaveFault::DiskFull);
    EXPECT_EQ(s.saveFailure().why, "database or disk is full");
    // More play while the disk stays full, and a failed try in between.
    s.SetFloat("money", 12.5f);
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(OnDisk(path_),
              (StoreTable{{"gone", StoreValue::String("soon")}, {"level", StoreValue::Int(1)}}))
        << "nothing of a failed commit lands";

    g_diskFull = false;
    EXPECT_TRUE(s.Commit());
    EXPECT_FALSE(s.saveFailing());
    EXPECT_EQ(s.saveFailure().fault, SaveFault::None);
    EXPECT_EQ(OnDisk(path_),
              (StoreTable{{"level", StoreValue::Int(2)}, {"money", StoreValue::Float(12.5f)}}));
}

TEST_F(FullDisk, WipeOfEverythingIsKeptThroughAFailureToo) {
    Store s(OpenOrFail(path_));
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Commit());
    g_diskFull = true;
    s.DeleteAll();
    s.SetInt("c", 3);
    EXPECT_FALSE(s.Commit());
    g_diskFull = false;
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(OnDisk(path_), (StoreTable{{"c", StoreValue::Int(3)}}));
}

TEST_F(FullDisk, FirstWriteAtOpenDecidesWhetherTheFileIsUsable) {
    {
        Store s(OpenOrFail(path_));
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Commit());
    }
    // A full disk is no reason to refuse the game: it opens, and its saves fail with the
    // reason until there is room.
    g_diskFull = true;
    auto full = OpenSqliteStore(path_, DamagedStore::MoveAside);
    ASSERT_TRUE(full.backend) << full.error();
    EXPECT_EQ(full.movedTo, "");
    {
        Store s(std::move(full.backend));
        EXPECT_EQ(s.GetInt("a"), 1);
        s.SetInt("a", 2);
        EXPECT_FALSE(s.Commit());
        EXPECT_EQ(s.saveFailure().fault, SaveFault::DiskFull);
        g_diskFull = false;
        EXPECT_TRUE(s.Commit());
    }
    // Any other write error at open refuses, and does not take a readable file for damage.
    g_diskFull = true;
    g_failCode = SQLITE_IOERR_WRITE;
    auto broken = OpenSqliteStore(path_, DamagedStore::MoveAside);
    EXPECT_FALSE(broken.backend);
    EXPECT_EQ(broken.error(), "cannot open store " + path_ + ": cannot write it: disk I/O error");
    EXPECT_EQ(broken.movedTo, "");
    g_diskFull = false;
    EXPECT_EQ(OnDisk(path_), (StoreTable{{"a", StoreValue::Int(2)}}));
}

// ---- Syncing: frames never wait for the disk, pause, focus loss and quit do ------------------

int Syncs() {
    return g_fileSyncs + g_walSyncs;
}

// The main file alone, as a power cut that lost the WAL's unsynced tail could leave it.
StoreTable MainFileAlone(const std::string& path, const std::string& copy) {
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    return OnDisk(copy);
}

using Syncing = FullDisk;

TEST_F(Syncing, CommitsWaitForNoDiskAndASyncFoldsThemIntoTheFileWithoutLeavingWorkToTheNext) {
    Store s(OpenOrFail(path_));
    g_fileSyncs = g_walSyncs = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        s.SetInt("frame", frame);
        s.SetString("board", std::string(static_cast<size_t>(frame) * 50, 'b'));
        ASSERT_TRUE(s.Commit());
    }
    EXPECT_EQ(Syncs(), 0) << "a frame's commit waited for the disk";
    EXPECT_EQ(OnDisk(path_).at("frame"), StoreValue::Int(40)) << "yet every commit is in";
    EXPECT_EQ(MainFileAlone(path_, dir_.File("before.db")).count("frame"), 0u)
        << "the commits live in the WAL until a sync";

    s.SetInt("frame", 41);
    ASSERT_TRUE(s.Sync());
    EXPECT_GE(g_fileSyncs, 1) << "the file was not synced";
    EXPECT_GE(g_walSyncs, 1) << "the WAL was not synced";
    const StoreTable folded = MainFileAlone(path_, dir_.File("after.db"));
    EXPECT_EQ(folded.at("frame"), StoreValue::Int(41));
    EXPECT_EQ(folded.at("board"), StoreValue::String(std::string(2000, 'b')));

    // The WAL started over within the sync: the next frame does not pay for it.
    const int afterSync = Syncs();
    s.SetInt("frame", 42);
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(Syncs(), afterSync);
    // Nothing committed since the last sync: a second one (focus loss after pause) is free.
    ASSERT_TRUE(s.Sync());
    const int afterSecond = Syncs();
    EXPECT_GT(afterSecond, afterSync);
    ASSERT_TRUE(s.Sync());
    EXPECT_EQ(Syncs(), afterSecond);
}

TEST_F(Syncing, ReaderThatKeepsTheWalFromTheFileLeavesTheSyncToTheWal) {
    Store s(OpenOrFail(path_));
    s.SetInt("frame", 1);
    ASSERT_TRUE(s.Sync());
    // The store tool in the middle of a read, on the file as it was: nothing after it can be
    // folded into the file while it reads.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    for (int frame = 2; frame <= 20; ++frame) {
        s.SetInt("frame", frame);
        ASSERT_TRUE(s.Commit());
    }
    ASSERT_TRUE(g_walUnsynced);
    ASSERT_TRUE(s.Sync());
    EXPECT_FALSE(g_walUnsynced) << "commits the file does not hold are not on the disk";
    EXPECT_EQ(OnDisk(path_).at("frame"), StoreValue::Int(20));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
}

TEST_F(Syncing, FailedSyncFailsTheSaveUntilASyncGoesThrough) {
    Store s(OpenOrFail(path_));
    s.SetInt("level", 3);
    ASSERT_TRUE(s.Commit());
    g_syncFailing = true;
    EXPECT_FALSE(s.Sync());
    EXPECT_TRUE(s.saveFailing());
    EXPECT_TRUE(s.commitFailing());
    EXPECT_EQ(s.saveFailure().fault, SaveFault::WriteError);
    EXPECT_EQ(s.saveFailure().why, "disk I/O error");
    // Frames still commit, and a commit that works is no sync that works.
    s.SetInt("level", 4);
    EXPECT_TRUE(s.Commit());
    EXPECT_TRUE(s.saveFailing());
    EXPECT_FALSE(s.Sync()) << "the failed sync is tried again though nothing new was committed";

    g_syncFailing = false;
    EXPECT_TRUE(s.Sync());
    EXPECT_FALSE(s.saveFailing());
    EXPECT_EQ(s.saveFailure().fault, SaveFault::None);
    EXPECT_EQ(MainFileAlone(path_, dir_.File("copy.db")).at("level"), StoreValue::Int(4));
}

// The engine's durable points, on a real store.
class EngineSyncing : public FullDisk {
  public:  // the trigger table's lambdas drive it
    void SetUp() override {
        engine::EngineConfig config;
        config.store = OpenOrFail(path_);
        eng = std::make_unique<engine::Engine>(std::move(config));
        g_fileSyncs = g_walSyncs = 0;
    }
    void TearDown() override {
        eng.reset();
        FullDisk::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->store().SetInt("frame", ++frame);
            eng->Frame(1.0f / 60.0f);
        }
    }
    testsupport::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
    int frame = 0;
};

struct DurablePoint {
    const char* name;
    std::function<void(engine::Engine&)> run;
};
const DurablePoint kDurablePoints[] = {
    {"pause", [](engine::Engine& e) { e.SetPaused(true); }},
    {"focus loss", [](engine::Engine& e) { e.SetFocus(false); }},
    {"quit", [](engine::Engine& e) { e.Quit(); }},
};

TEST_F(EngineSyncing, FramesNeverSyncAndEachDurablePointFoldsTheirWritesIntoTheFile) {
    for (const DurablePoint& point : kDurablePoints) {
        SCOPED_TRACE(point.name);
        const int before = Syncs();
        Frames(30);
        EXPECT_EQ(Syncs(), before) << "a frame waited for the disk";
        point.run(*eng);
        EXPECT_GT(g_fileSyncs, 0);
        EXPECT_GT(Syncs(), before);
        EXPECT_EQ(MainFileAlone(path_, dir_.File("copy.db")).at("frame"), StoreValue::Int(frame));
        if (std::string(point.name) == "pause") eng->SetPaused(false);
        if (std::string(point.name) == "focus loss") eng->SetFocus(true);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EngineSyncing, FailedSyncAtADurablePointIsSaidAsAFailedSaveAndRetried) {
    const std::string failLine = "store: cannot save to sqlite:" + path_ +
                                 ": disk I/O error; keeping the changes and trying again";
    const std::string backLine = "store: saving to sqlite:" + path_ + " works again";
    Frames(5);
    g_syncFailing = true;
    eng->SetPaused(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{failLine}));
    EXPECT_TRUE(eng->store().saveFailing()) << "the notice shows";
    eng->SetPaused(false);
    Frames(200);  // frames that write, and the two-second retry, still failing
    EXPECT_EQ(log.lines, (std::vector<std::string>{failLine}));

    g_syncFailing = false;
    Frames(120);  // the retry syncs
    EXPECT_EQ(log.lines, (std::vector<std::string>{failLine, backLine}));
    EXPECT_FALSE(eng->store().saveFailing());
    // Synced at the retry, some frame of the last 120.
    EXPECT_GT(MainFileAlone(path_, dir_.File("copy.db")).at("frame").i, frame - 120);
}

// ---- A failing backend, for the engine's part ---------------------------------------------

constexpr const char* kFailLine =
    "store: cannot save to test:disk: database or disk is full; keeping the changes and trying "
    "again";
constexpr const char* kBackLine = "store: saving to test:disk works again";

class EngineSaving : public testing::Test {
  public:  // the trigger table's lambdas drive it
    void SetUp() override {
        engine::EngineConfig config;
        config.store = std::make_unique<testsupport::TestDiskBackend>(disk);
        eng = std::make_unique<engine::Engine>(std::move(config));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(1.0f / 60.0f);
    }
    engine::Store& store() { return eng->store(); }

    testsupport::LogCapture log;
    testsupport::TestDisk disk;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(EngineSaving, OneLineWhenSavingStartsFailingAndOneWhenItWorksAgain) {
    disk.failing = true;
    for (int i = 0; i < 30; ++i) {
        store().SetInt("frame", i);
        Frames(1);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{kFailLine}));
    EXPECT_TRUE(store().saveFailing());
    EXPECT_TRUE(disk.saved.empty());

    disk.failing = false;
    store().SetInt("other", 7);
    Frames(1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{kFailLine, kBackLine}));
    EXPECT_FALSE(store().saveFailing());
    EXPECT_EQ(disk.saved,
              (StoreTable{{"frame", StoreValue::Int(29)}, {"other", StoreValue::Int(7)}}));

    // A second bout is said again.
    disk.failing = true;
    store().SetInt("frame", 30);
    Frames(1);
    EXPECT_EQ(log.Count(kFailLine), 2u);
}

TEST_F(EngineSaving, RetriesOnEachTriggerButNotOnEveryQuietFrame) {
    disk.failing = true;
    store().SetInt("a", 1);
    Frames(1);
    ASSERT_TRUE(store().saveFailing());

    const int afterFailure = disk.tries;
    Frames(100);  // nothing written: the failing store is left alone
    EXPECT_EQ(disk.tries, afterFailure);

    struct Trigger {
        const char* name;
        std::function<void(EngineSaving&)> run;
    };
    const Trigger triggers[] = {
        {"a frame that writes",
         [](EngineSaving& t) {
             t.store().SetInt("b", 2);
             t.Frames(1);
         }},
        {"pause", [](EngineSaving& t) { t.eng->SetPaused(true); }},
        {"resume", [](EngineSaving& t) { t.eng->SetPaused(false); }},
        {"focus loss", [](EngineSaving& t) { t.eng->SetFocus(false); }},
        {"quit", [](EngineSaving& t) { t.eng->Quit(); }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        const int before = disk.tries;
        trigger.run(*this);
        EXPECT_EQ(disk.tries, before + 1);
    }
    // Focus coming back is not a reason to save.
    const int before = disk.tries;
    eng->SetFocus(true);
    EXPECT_EQ(disk.tries, before);
    EXPECT_EQ(log.Count(kFailLine), 1u);
}

TEST_F(EngineSaving, QuietGameStillRetriesEveryTwoSecondsSoTheNoticeCanGo) {
    disk.failing = true;
    store().SetInt("a", 1);
    Frames(1);
    const int afterFailure = disk.tries;
    Frames(119);
    EXPECT_EQ(disk.tries, afterFailure);
    Frames(1);
    EXPECT_EQ(disk.tries, afterFailure + 1);

    disk.failing = false;
    Frames(120);
    EXPECT_FALSE(store().saveFailing());
    EXPECT_EQ(disk.saved, (StoreTable{{"a", StoreValue::Int(1)}}));
    EXPECT_TRUE(log.Has(kBackLine));
}

TEST_F(EngineSaving, NormalFramesWriteOnceAndLogNothing) {
    store().SetInt("a", 1);
    Frames(1);
    Frames(10);
    EXPECT_EQ(disk.tries, 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EngineSaving, PlatformSyncFailureShowsAsFailingWithoutTouchingCommits) {
    store().SetOutsideFailure({SaveFault::WriteError, "saving to IndexedDB failed"});
    EXPECT_TRUE(store().saveFailing());
    EXPECT_EQ(store().saveFailure().fault, SaveFault::WriteError);
    // A commit failure is the one to show while both hold.
    disk.failing = true;
    store().SetInt("a", 1);
    Frames(1);
    EXPECT_EQ(store().saveFailure().fault, SaveFault::DiskFull);
    disk.failing = false;
    store().SetInt("a", 2);
    Frames(1);
    EXPECT_EQ(store().saveFailure().fault, SaveFault::WriteError);
    store().SetOutsideFailure({});
    EXPECT_FALSE(store().saveFailing());
}

// ---- The file under the store goes away ----------------------------------------------------

TEST(SqliteStoreFile, DeletedOrReplacedFileIsAFailureNotASilentSave) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        const char* why;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& p) { fs::remove(p); }, "the file was deleted"},
        {"replaced",
         [](const std::string& p) {
             testsupport::WriteFile(p + ".new", "");
             fs::rename(p + ".new", p);
         },
         "the file was replaced by another one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.db");
        Store s(OpenOrFail(path));
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Commit());
        c.change(path);
        s.SetInt("a", 2);
        EXPECT_FALSE(s.Commit());
        EXPECT_TRUE(s.HasPending());
        EXPECT_EQ(s.saveFailure().fault, SaveFault::FileMissing);
        EXPECT_EQ(s.saveFailure().why, c.why);
    }
}

// ---- One game per store --------------------------------------------------------------------

TEST(SqliteStoreLock, SecondWriterIsRefusedReadersGoOnAndTheLockGoesWithTheFirst) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    {
        Store first(OpenOrFail(path));
        first.SetInt("a", 1);
        ASSERT_TRUE(first.Commit());

        for (DamagedStore mode : {DamagedStore::MoveAside, DamagedStore::Fail}) {
            auto second = OpenSqliteStore(path, mode);
            EXPECT_FALSE(second.backend);
            EXPECT_TRUE(second.inUse);
            EXPECT_EQ(second.error(), "cannot open store " + path +
                                          ": it is in use by another game (" + path +
                                          ".lock is locked); close that one first");
        }
        EXPECT_EQ(OnDisk(path), (StoreTable{{"a", StoreValue::Int(1)}}));
    }
    auto again = OpenSqliteStore(path, DamagedStore::Fail);
    EXPECT_TRUE(again.backend) << again.error();
    EXPECT_FALSE(again.inUse);
}

TEST(SqliteStoreLock, KilledHolderLeavesNoStaleLock) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto r = OpenSqliteStore(path, DamagedStore::Fail);
        char ok = r.backend ? 1 : 0;
        if (write(fds[1], &ok, 1) != 1) _exit(2);
        pause();  // holds the store until killed
        _exit(0);
    }
    close(fds[1]);
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    close(fds[0]);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(OpenSqliteStore(path, DamagedStore::Fail).inUse);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    auto after = OpenSqliteStore(path, DamagedStore::Fail);
    EXPECT_TRUE(after.backend) << after.error();
}

// ---- The full check at open ----------------------------------------------------------------

// A store whose row and key index disagree: one byte of a key changed in the table's page and
// not in the index's. The quick check passes it; read as it stands, the key would seem
// renamed and its value gone to the default.
void MakeRowIndexMismatch(const std::string& path) {
    {
        Store s(OpenOrFail(path));
        s.SetFloat("MoneyAmount", 7887.5f);
        s.SetInt("Onboarding", 1);
        ASSERT_TRUE(s.Commit());
    }  // closed: the WAL is folded into the file
    std::string bytes = testsupport::ReadFile(path);
    // Page 2 holds the table, page 3 its key index (4096-byte pages).
    const size_t at = bytes.find("MoneyAmount", 4096);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, 8192u) << "the first copy after page 1 is the table's";
    bytes[at] = 'N';
    testsupport::WriteFile(path, bytes);
}

std::string Pragma(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(SqliteStoreIntegrity, RowThatDisagreesWithItsIndexIsDamageInBothModes) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    MakeRowIndexMismatch(path);
    ASSERT_EQ(Pragma(path, "PRAGMA quick_check"), "ok") << "the damage the quick check misses";
    const std::string bad = testsupport::ReadFile(path);

    auto refused = OpenSqliteStore(path, DamagedStore::Fail);
    EXPECT_FALSE(refused.backend);
    EXPECT_EQ(refused.error().rfind("store " + path + " is damaged (integrity check failed: ", 0),
              0u)
        << refused.error();
    EXPECT_EQ(testsupport::ReadFile(path), bad) << "the store tool touches nothing";

    auto moved = OpenSqliteStore(path, DamagedStore::MoveAside);
    ASSERT_TRUE(moved.backend) << moved.error();
    EXPECT_EQ(moved.movedTo, path + ".damaged");
    EXPECT_EQ(moved.damage.rfind("integrity check failed: ", 0), 0u) << moved.damage;
    EXPECT_NE(moved.damage.find("sqlite_autoindex_settings_1"), std::string::npos) << moved.damage;
    EXPECT_TRUE(moved.backend->Load().empty());
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), bad);
}

TEST(SqliteStoreIntegrity, HealthyStoreOpensWithNoDamageReported) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    {
        Store s(OpenOrFail(path));
        s.SetInt("a", 1);
    }
    auto r = OpenSqliteStore(path, DamagedStore::MoveAside);
    ASSERT_TRUE(r.backend) << r.error();
    EXPECT_EQ(r.damage, "");
    EXPECT_EQ(r.movedTo, "");
    EXPECT_EQ(r.backend->Load(), (StoreTable{{"a", StoreValue::Int(1)}}));
}

}  // namespace
