// Both store openers refuse a place they cannot use before touching anything, with the words
// a player or the store tool sees, and read as a failed Result: not ok, no backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/snapshot_store.h"
#include "engine/store/store.h"
#include "support/files.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Place {
    const char* name;
    std::string path;
    std::string sqliteWhy;    // the start of it, where the rest is the system's words
    std::string snapshotWhy;  // all of it
};

// Puts a file and a folder in the way inside dir, then builds the expected messages from the same
// paths the openers will get. In the second row the parent of blocked/store.db is the plain file
// blocked, so no folder can be made there. The rows hold only paths, so dir must stay alive while
// they are used.
std::vector<Place> Unusable(const testsupport::ScopedTempDir& dir) {
    testsupport::WriteFile(dir.File("blocked"), "x");
    fs::create_directories(dir.File("folder"));
    const std::string underFile = dir.File("blocked/store.db");
    const std::string folder = dir.File("folder");
    return {
        {"no path", "", "store path is empty", "store path is empty"},
        {"a file where its folder goes", underFile,
         "cannot create folder " + dir.File("blocked") + " for store " + underFile + ": ",
         "cannot create folder " + dir.File("blocked") + ": a file is in the way (for store " +
             underFile + ")"},
        {"a folder where the file goes", folder,
         "cannot open store " + folder + ": it is a directory",
         "cannot open store " + folder + ": it is a directory"},
    };
}

TEST(StoreOpenFailure, AnUnusablePlaceIsRefusedWithItsReason) {
    testsupport::ScopedTempDir dir;
    for (const Place& p : Unusable(dir)) {
        SCOPED_TRACE(p.name);
        // These places are unusable rather than damaged, so the choice between moving aside and
        // failing must make no difference: movedTo stays empty in both modes.
        for (auto onDamage : {engine::DamagedStore::MoveAside, engine::DamagedStore::Fail}) {
            engine::SqliteOpenResult sqlite = engine::OpenSqliteStore(p.path, onDamage);
            EXPECT_FALSE(sqlite.ok());
            EXPECT_FALSE(sqlite);
            EXPECT_EQ(sqlite.backend, nullptr);
            // rfind from position 0 can match only at the very start, so a result of 0 means the
            // message begins with sqliteWhy.
            EXPECT_EQ(sqlite.error().rfind(p.sqliteWhy, 0), 0u) << sqlite.error();
            EXPECT_FALSE(sqlite.inUse);
            EXPECT_EQ(sqlite.movedTo, "");
        }
        engine::SnapshotOpenResult snapshot = engine::OpenSnapshotStore(p.path);
        EXPECT_FALSE(snapshot.ok());
        EXPECT_EQ(snapshot.backend, nullptr);
        EXPECT_EQ(snapshot.error(), p.snapshotWhy);
        EXPECT_EQ(snapshot.damage, "");
    }
    // Checked once all the opens are done, so a write, move or stray new file from any of them
    // would show here.
    EXPECT_EQ(testsupport::ReadFile(dir.File("blocked")), "x") << "left as it was";
    EXPECT_TRUE(fs::is_empty(dir.File("folder"))) << "left as it was";
}

TEST(StoreOpenFailure, AStoreThatOpensHasNoReason) {
    testsupport::ScopedTempDir dir;
    // Neither a nor b exists yet in the new temp dir, so each opener has to make the folder before
    // its file.
    engine::SqliteOpenResult sqlite =
        engine::OpenSqliteStore(dir.File("a/store.db"), engine::DamagedStore::Fail);
    EXPECT_TRUE(sqlite.ok()) << sqlite.error();
    EXPECT_NE(sqlite.backend, nullptr);
    EXPECT_EQ(sqlite.error(), "");
    engine::SnapshotOpenResult snapshot = engine::OpenSnapshotStore(dir.File("b/voltrun.snap"));
    EXPECT_TRUE(snapshot.ok()) << snapshot.error();
    EXPECT_NE(snapshot.backend, nullptr);
    EXPECT_EQ(snapshot.error(), "");
    // No snapshot was at this path before the open, hence fresh.
    EXPECT_TRUE(snapshot.bFresh);
}

}  // namespace
