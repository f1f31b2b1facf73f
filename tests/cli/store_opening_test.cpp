// What the page says about its saved progress as it opens it, in each state a browser leaves.
#include "app/session/store_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/store/snapshot_store.h"
#include "engine/store/store.h"
#include "support/files.h"
#include "support/scoped_temp_dir.h"

namespace {

// Serves both as the content of a good snapshot and as the table expected back from it.
const engine::StoreTable kSaved{{"MoneyAmount", engine::StoreValue::Float(250)}};

TEST(PageStore, EachStateOfTheSnapshotIsSaidAsItIsAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        const char* current;   // nullptr: no file; "good": kSaved; else these bytes
        const char* previous;  // the same, for the snapshot before it
        const char* warningStart;
        const char* warningEnd;
        bool keepsSaved;
    };
    // A null warningStart means that no warning is expected. Otherwise the start and end of the
    // text are checked and what stands between them, such as the reason in brackets, is left open.
    const Case cases[] = {
        {"a first visit", nullptr, nullptr, nullptr, nullptr, false},
        {"saved", "good", nullptr, nullptr, nullptr, true},
        {"damaged, the one before whole", "VRSNAP02 cut", "good",
         "the saved progress was damaged (", "); restored the one before it", true},
        {"damaged, nothing before", "VRSNAP02 cut", nullptr, "the saved progress was damaged (",
         "); started afresh", false},
        {"cut off between its renames", nullptr, "good",
         "the last save was cut off; restored the one before it", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedTempDir dir;
        const std::string path = dir.File("voltrun/store.snap");
        std::filesystem::create_directories(dir.File("voltrun"));
        // Null bytes write nothing, so the file is missing, which is a different state from an
        // empty file.
        auto put = [](const std::string& file, const char* bytes) {
            if (bytes)
                testsupport::WriteFile(file, std::string(bytes) == "good"
                                                 ? engine::EncodeSnapshot(kSaved)
                                                 : std::string(bytes));
        };
        put(path, c.current);
        put(path + ".prev", c.previous);

        session::OpenedStore store = session::OpenPageStore(path, {});
        ASSERT_NE(store.backend, nullptr);
        if (!c.warningStart) {
            // front() is evaluated only if the check fails, and then there is a warning to show.
            EXPECT_TRUE(store.warnings.empty()) << store.warnings.front();
        } else {
            ASSERT_EQ(store.warnings.size(), 1u);
            const std::string& w = store.warnings[0];
            // rfind from position 0 can match only at the start, so this tests a prefix. An empty
            // warningEnd below matches any text.
            EXPECT_EQ(w.rfind(c.warningStart, 0), 0u) << w;
            EXPECT_TRUE(w.ends_with(c.warningEnd)) << w;
        }
        // Progress that could not be kept must come back as an empty table, not as a partly read
        // one.
        EXPECT_EQ(store.backend->Load(), c.keepsSaved ? kSaved : engine::StoreTable{});
    }
}

TEST(PageStore, AFolderThatCannotBeUsedPlaysInMemoryAndSaysTheProgressIsNotKept) {
    testsupport::ScopedTempDir dir;
    // A plain file takes the folder's name, so no snapshot can be created beneath it.
    testsupport::WriteFile(dir.File("voltrun"), "a file where the folder goes");
    int writes = 0;
    session::OpenedStore store =
        session::OpenPageStore(dir.File("voltrun/store.snap"), [&writes] { ++writes; });
    ASSERT_NE(store.backend, nullptr);
    ASSERT_EQ(store.warnings.size(), 1u);
    EXPECT_EQ(store.warnings[0].rfind("cannot use the saved progress (", 0), 0u)
        << store.warnings[0];
    EXPECT_TRUE(store.warnings[0].ends_with("); this session is not kept")) << store.warnings[0];
    engine::Store played(std::move(store.backend));
    played.SetInt("n", 1);
    // Committing to memory still succeeds, but it must not call the callback passed to
    // OpenPageStore.
    EXPECT_TRUE(played.Commit());
    EXPECT_EQ(writes, 0) << "nothing to sync from memory";
}

}  // namespace
