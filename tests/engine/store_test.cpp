/*
 * Tests a typed key-value store that gathers writes in memory and hands them to a backend in one
 * Commit. The shared tests run over a memory and a SQLite backend, with a counting wrapper in
 * between so that the store's own view can be compared with what reached the backend. Several file
 * tests write through one store, let it go out of scope and open the path again, so the answers
 * come from disk. A table of broken files is run through both ways of handling damage. The last
 * test kills a forked child during its commits and checks that one whole frame is left.
 */
#include "engine/store/store.h"
#include "support/files.h"
#include "support/scoped_temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::DamagedStore;
using engine::OpenSqliteStore;
using engine::Store;
using engine::StoreChanges;
using engine::StoreTable;
using engine::StoreValue;

using TempDir = testsupport::ScopedTempDir;

// Opens in Fail mode, so a damaged file is reported and not moved away. The checks are non-fatal
// because the function returns a value, so the caller can still be handed a null backend after a
// failure.
std::unique_ptr<engine::StoreBackend> OpenOrFail(
    const std::string& path, engine::StoreAccess access = engine::StoreAccess::Write) {
    auto r = OpenSqliteStore(path, DamagedStore::Fail, access);
    EXPECT_TRUE(r.backend) << r.error();
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.movedTo, "");
    return std::move(r.backend);
}

// Passes through to a real backend, counting what reaches it.
class CountingBackend final : public engine::StoreBackend {
  public:
    explicit CountingBackend(std::unique_ptr<engine::StoreBackend> inner)
        : inner_(std::move(inner)) {}
    StoreTable Load() override { return inner_->Load(); }
    // The changes carry pointers to keys and values, so both are copied into the record, which
    // tests read after this call is over. A null value pointer becomes nullopt instead of being
    // dereferenced. The call is recorded before it is passed on, so a commit that the inner
    // backend refuses is counted too.
    bool Commit(const StoreChanges& changes, bool deleteAllFirst) override {
        Call call{{}, deleteAllFirst};
        for (const auto& c : changes)
            call.changes.emplace_back(*c.key,
                                      c.value ? std::optional<StoreValue>(*c.value) : std::nullopt);
        commits.push_back(std::move(call));
        return inner_->Commit(changes, deleteAllFirst);
    }
    std::string Describe() const override { return inner_->Describe(); }

    struct Call {
        std::vector<std::pair<std::string, std::optional<StoreValue>>> changes;
        bool deleteAllFirst;
    };
    std::vector<Call> commits;

  private:
    std::unique_ptr<engine::StoreBackend> inner_;
};

// ---- Behaviour shared by every backend -----------------------------------------------------

enum class Kind { Memory, Sqlite };

// Gives each test a new store over the backend named by the parameter. Tests write through store_,
// then look at backend_ for the calls made and at Committed() for the rows that arrived.
class StoreBackends : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        auto inner = GetParam() == Kind::Memory ? engine::MakeMemoryBackend()
                                                : OpenOrFail(dir_.File("store.db"));
        // CountingBackend forwards to the inner backend without a null check, so a failed open has
        // to stop the setup here.
        ASSERT_TRUE(inner);
        auto counting = std::make_unique<CountingBackend>(std::move(inner));
        // The raw pointer is taken before ownership moves into the store. It stays usable only as
        // long as store_ keeps that backend.
        backend_ = counting.get();
        store_ = std::make_unique<Store>(std::move(counting));
    }
    // What a fresh Store would read back from the backend.
    StoreTable Committed() { return backend_->Load(); }

    // Members are destroyed in reverse order, so store_ goes first and closes its file before dir_
    // goes. Declaring dir_ after store_ would turn that round.
    TempDir dir_;
    CountingBackend* backend_ = nullptr;
    std::unique_ptr<Store> store_;
};

// The lambda names the two runs, so a failure reads as Memory or Sqlite rather than as 0 or 1.
INSTANTIATE_TEST_SUITE_P(All, StoreBackends, testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const testing::TestParamInfo<Kind>& p) {
                             return p.param == Kind::Memory ? "Memory" : "Sqlite";
                         });

TEST_P(StoreBackends, TypedReadsAnswerDefaultsUntilWritten) {
    Store& s = *store_;
    EXPECT_FALSE(s.HasKey("n"));
    EXPECT_EQ(s.GetInt("n", 7), 7);
    EXPECT_EQ(s.GetFloat("f", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("s", "dflt"), "dflt");
    // With no default given, a missing int reads as 0 and a missing string as empty.
    EXPECT_EQ(s.GetInt("n"), 0);
    EXPECT_EQ(s.GetString("s"), "");

    s.SetInt("n", -3);
    s.SetFloat("f", 0.25f);
    s.SetString("s", "text");
    EXPECT_TRUE(s.HasKey("n"));
    // The new values are readable before any commit, and a stored value wins over the default
    // passed in.
    EXPECT_EQ(s.GetInt("n", 7), -3);
    EXPECT_EQ(s.GetFloat("f", 1.5f), 0.25f);
    EXPECT_EQ(s.GetString("s", "dflt"), "text");

    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(Committed(), (StoreTable{{"f", StoreValue::Float(0.25f)},
                                       {"n", StoreValue::Int(-3)},
                                       {"s", StoreValue::String("text")}}));
}

TEST_P(StoreBackends, KeyOfAnotherTypeReadsAsDefault) {
    struct Row {
        const char* written;
        std::function<void(Store&)> write;
    };
    const Row rows[] = {
        {"int", [](Store& s) { s.SetInt("k", 5); }},
        {"float", [](Store& s) { s.SetFloat("k", 5.0f); }},
        {"string", [](Store& s) { s.SetString("k", "5"); }},
    };
    // All rows write the same key in the same store, so from the second row on each write has to
    // replace a value of another type. There is no conversion on reading: after 5.0f is written,
    // GetInt gives -1 and not 5, and the string 5 is no number either.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        Store& s = *store_;
        row.write(s);
        ASSERT_TRUE(s.Commit());
        std::string w = row.written;
        EXPECT_EQ(s.GetInt("k", -1), w == "int" ? 5 : -1);
        EXPECT_EQ(s.GetFloat("k", -1.0f), w == "float" ? 5.0f : -1.0f);
        EXPECT_EQ(s.GetString("k", "none"), w == "string" ? "5" : "none");
        EXPECT_TRUE(s.HasKey("k"));
        // The last write's type is what is kept, in memory and committed.
        ASSERT_EQ(Committed().size(), 1u);
        // Compares the stored type as well as the value, between the store's memory and the
        // backend.
        EXPECT_EQ(Committed().at("k"), s.Entries().at("k"));
    }
}

TEST_P(StoreBackends, DeleteRemovesOneKeyAndMissingKeysWriteNothing) {
    Store& s = *store_;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Commit());

    s.DeleteKey("a");
    // The delete shows in reads at once, while the backend still holds the key until the commit
    // below.
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 9), 9);
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(Committed(), (StoreTable{{"b", StoreValue::Int(2)}}));

    // Deleting a key that isn't there must leave nothing pending. Commit then still answers true,
    // but the number of backend calls stays the same.
    size_t before = backend_->commits.size();
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasPending());
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(backend_->commits.size(), before);

    // Written and deleted within one frame: the delete wins.
    s.SetString("c", "x");
    s.DeleteKey("c");
    // The backend never held c, so this commit must neither leave it behind nor fail for want of
    // it.
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(Committed(), (StoreTable{{"b", StoreValue::Int(2)}}));
}

TEST_P(StoreBackends, DeleteAllThenWritesInTheSameFrameKeepsOnlyTheNewWrites) {
    Store& s = *store_;
    s.SetInt("a", 1);
    s.SetFloat("b", 2.0f);
    ASSERT_TRUE(s.Commit());

    s.SetInt("dropped", 3);  // pending when DeleteAll comes
    // Order matters within the frame: the wipe drops the committed a and b and also the
    // uncommitted dropped, while kept, written after it, survives.
    s.DeleteAll();
    EXPECT_TRUE(s.Entries().empty());
    // The store is empty but the wipe itself is still owed to the backend, so an empty table must
    // not be taken for nothing to do.
    EXPECT_TRUE(s.HasPending());
    s.SetInt("kept", 4);
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(Committed(), (StoreTable{{"kept", StoreValue::Int(4)}}));

    // A wipe with no write after it has an empty change list, and it must reach the backend all
    // the same.
    s.DeleteAll();
    ASSERT_TRUE(s.Commit());
    EXPECT_TRUE(Committed().empty());
}

TEST_P(StoreBackends, TheStampMovesWithEveryChangeAndWithNothingElse) {
    Store& s = *store_;
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Commit());
    struct Row {
        const char* what;
        std::function<void(Store&)> act;
        bool changes;
    };
    // The rows run in order on one store and lean on each other. The commit row finds nothing
    // pending, the second SetInt repeats the value 2 just written, the delete needs a to exist
    // still, and the last DeleteAll meets a store the row before has emptied. Writing an equal
    // value and emptying an empty store both count as changes.
    const Row rows[] = {
        {"reads", [](Store& st) { (void)st.GetInt("a"), (void)st.HasKey("zz"); }, false},
        {"a commit", [](Store& st) { ASSERT_TRUE(st.Commit()); }, false},
        {"a missing key deleted", [](Store& st) { st.DeleteKey("never-there"); }, false},
        {"an int", [](Store& st) { st.SetInt("a", 2); }, true},
        {"the same int again", [](Store& st) { st.SetInt("a", 2); }, true},
        {"a float", [](Store& st) { st.SetFloat("f", 1); }, true},
        {"a double", [](Store& st) { st.SetDouble("f", 2); }, true},
        {"a string", [](Store& st) { st.SetString("t", "x"); }, true},
        {"a key deleted", [](Store& st) { st.DeleteKey("a"); }, true},
        {"everything deleted", [](Store& st) { st.DeleteAll(); }, true},
        {"an empty store emptied", [](Store& st) { st.DeleteAll(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const uint64_t before = s.stamp();
        row.act(s);
        // Only equality is tested, so a stamp may move by any amount and in either direction.
        EXPECT_EQ(s.stamp() != before, row.changes);
    }
}

TEST(StoreStamp, AStoreMadeLaterNeverRepeatsAnEarlierStamp) {
    // A reader that kept a value under a stamp must not take a new store for the old one, even
    // where the new one lives at the old one's address.
    std::vector<uint64_t> seen;
    // Each store ends with its loop pass, so the next may be built at the same address. Its stamp
    // is taken both before and after a write, which gives six stamps that must all differ.
    for (int i = 0; i < 3; ++i) {
        Store s(engine::MakeMemoryBackend({{"k", StoreValue::Int(i)}}));
        seen.push_back(s.stamp());
        s.SetInt("k", i + 10);
        seen.push_back(s.stamp());
    }
    std::vector<uint64_t> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal stamps side by side, so finding no equal neighbours means there is no
    // duplicate anywhere among the six.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_P(StoreBackends, PendingWritesReachTheBackendOncePerCommitWithTheirLastValue) {
    Store& s = *store_;
    s.SetInt("a", 1);
    s.SetInt("a", 2);
    s.SetString("b", "x");
    EXPECT_TRUE(backend_->commits.empty()) << "writes must wait for the end of the frame";
    EXPECT_TRUE(Committed().empty());

    ASSERT_TRUE(s.Commit());
    ASSERT_EQ(backend_->commits.size(), 1u);
    const auto& call = backend_->commits[0];
    EXPECT_FALSE(call.deleteAllFirst);
    // A key written twice in a frame is committed once, with its last value.
    ASSERT_EQ(call.changes.size(), 2u);
    // The indexes rely on a coming before b in the change list.
    EXPECT_EQ(call.changes[0].first, "a");
    EXPECT_EQ(call.changes[0].second, StoreValue::Int(2));
    EXPECT_EQ(call.changes[1].first, "b");
    EXPECT_EQ(Committed().at("a"), StoreValue::Int(2));

    // Nothing new: no call at all.
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(backend_->commits.size(), 1u);

    s.SetInt("c", 3);
    ASSERT_TRUE(s.Commit());
    ASSERT_EQ(backend_->commits.size(), 2u);
    // Only c is sent. The values of a and b that went out with the first commit are not sent
    // again.
    EXPECT_EQ(backend_->commits[1].changes.size(), 1u);
}

// ---- SQLite file ---------------------------------------------------------------------------

TEST(SqliteStore, CreatesFileAndFoldersAndDescribesItself) {
    TempDir dir;
    // Neither a nor b exists in the temp dir, so opening has to create both levels.
    std::string path = dir.File("a/b/store.db");
    auto backend = OpenOrFail(path);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(backend->Describe(), "sqlite:" + path);
    EXPECT_TRUE(backend->Load().empty());
}

TEST(SqliteStore, ReopenAfterCommitGivesBackEveryValueExactly) {
    // Values that a rounded or textual round trip would lose: a signed zero, the smallest
    // denormal, both ends of the range and the infinities. 16777217 is 2^24 + 1, which a float
    // can't hold, so the literal is already 16777216 before it is stored.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            16777217.0f,
                            123456.789f};
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    // The string with a nul is built with its length, 3 + 1 + 6 = 10, because a plain literal
    // would end at the nul. The quoted one would break a statement that pasted values into its SQL
    // text.
    const std::string strings[] = {"",
                                   "plain",
                                   std::string("nul\0inside", 10),
                                   "ünïcødé ✓",
                                   "'quote\"; DROP TABLE settings; --",
                                   std::string(5000, 'x')};

    TempDir dir;
    std::string path = dir.File("store.db");
    {
        // The inner scope closes this store before the next one opens the path, so nothing can be
        // answered from its memory.
        Store s(OpenOrFail(path));
        for (size_t i = 0; i < std::size(floats); ++i)
            s.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i)
            s.SetString("s" + std::to_string(i), strings[i]);
        // NaN is kept out of the table because its exact bits are not compared, only that it is
        // still a NaN.
        s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s.SetString(std::string("key\0with nul", 12), "v");
        ASSERT_TRUE(s.Commit());
    }
    Store s(OpenOrFail(path));
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE("float " + std::to_string(i));
        // Asked first so that a lost key is reported as missing, not as the default 42.
        ASSERT_TRUE(s.HasKey("f" + std::to_string(i)));
        // Compares bits, since -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat("f" + std::to_string(i), 42.0f)),
                  std::bit_cast<uint32_t>(floats[i]));
    }
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(s.GetInt("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(s.GetString("s" + std::to_string(i), "?"), strings[i]);
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0.0f)));
    EXPECT_EQ(s.GetString(std::string("key\0with nul", 12)), "v");
    // 11 floats, 4 ints, 6 strings, and 2 for the NaN and the key with a nul inside. A key cut
    // short or merged with another would change the total of 23.
    EXPECT_EQ(s.Entries().size(), std::size(floats) + std::size(ints) + std::size(strings) + 2);
}

TEST(SqliteStore, AFloatKeyHoldsADoubleExactlyAndAFloatReaderSeesItNarrowed) {
    const double doubles[] = {1e15 + 0.01, 3000000100.25,
                              0.1,         -123456789012.34,
                              1e300,       std::numeric_limits<double>::denorm_min()};
    TempDir dir;
    std::string path = dir.File("store.db");
    {
        Store s(OpenOrFail(path));
        for (size_t i = 0; i < std::size(doubles); ++i)
            s.SetDouble("d" + std::to_string(i), doubles[i]);
        s.SetDouble("-big", -1e300);
        s.SetFloat("f", 0.1f);
        ASSERT_TRUE(s.Commit());
    }
    Store s(OpenOrFail(path));
    for (size_t i = 0; i < std::size(doubles); ++i) {
        SCOPED_TRACE(doubles[i]);
        EXPECT_EQ(std::bit_cast<uint64_t>(s.GetDouble("d" + std::to_string(i), 42)),
                  std::bit_cast<uint64_t>(doubles[i]));
    }
    // Floats near 3 billion lie 256 apart, so 3000000100.25 narrows to 3000000000, as does the
    // literal on the right.
    EXPECT_EQ(s.GetFloat("d1", 0), 3000000100.25f);
    // d4 is 1e300, far beyond the largest float, so the reader gets infinity; the negative value
    // below keeps its sign.
    EXPECT_EQ(s.GetFloat("d4", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetFloat("-big", 0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetDouble("f", 0), static_cast<double>(0.1f)) << "a float reads back widened";
    EXPECT_EQ(s.GetDouble("missing", 2.5), 2.5);
}

TEST(StoreText, AFloatPrintsAsAlwaysAndATrueDoubleInItsOwnShortestDigits) {
    struct Row {
        double value;
        const char* text;
    };
    // A value that is exactly some float gets that float's shortest digits, so the widened 0.1f
    // prints as 0.1. A value no float can hold, such as 16777217, needs the digits of a double.
    // Negative zero keeps its sign.
    const Row rows[] = {
        {static_cast<double>(0.1f), "0.1"},         // not 0.10000000149011612
        {static_cast<double>(1.5e10f), "1.5E+10"},  // a float's switch to exponents
        {1e10 + 0.5, "10000000000.5"},              // a double's own
        {3000000100.25, "3000000100.25"},
        {16777217.0, "16777217"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Row& r : rows) EXPECT_EQ(engine::FormatStoreFloat(r.value), r.text) << r.text;
}

TEST(SqliteStore, StoreDestructorCommitsWhatIsPending) {
    TempDir dir;
    std::string path = dir.File("store.db");
    {
        Store s(OpenOrFail(path));
        s.SetInt("quit", 1);
        // Drops quit while it is still pending, so the destructor has a wipe and one later write
        // to commit, and only after may be found in the file.
        s.DeleteAll();
        s.SetInt("after", 2);
    }
    EXPECT_EQ(OpenOrFail(path, engine::StoreAccess::Read)->Load(),
              (StoreTable{{"after", StoreValue::Int(2)}}));
}

TEST(SqliteStore, CommitBlockedByAnotherWriterFailsWholeAndSucceedsLater) {
    TempDir dir;
    std::string path = dir.File("store.db");
    Store s(OpenOrFail(path));
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Commit());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write of its own, so the commit
    // below runs into another writer.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Two keys change, one old and one new, so a commit that landed in part would show in the
    // table read after the rollback.
    s.SetInt("a", 2);
    s.SetInt("b", 3);
    EXPECT_FALSE(s.Commit());
    EXPECT_TRUE(s.HasPending()) << "failed writes are kept for the next frame";
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(OpenOrFail(path, engine::StoreAccess::Read)->Load(),
              (StoreTable{{"a", StoreValue::Int(1)}}));

    // Nothing is set again here: the commit has to send the changes kept from the failed one.
    EXPECT_TRUE(s.Commit());
    EXPECT_FALSE(s.HasPending());
    EXPECT_EQ(OpenOrFail(path, engine::StoreAccess::Read)->Load(),
              (StoreTable{{"a", StoreValue::Int(2)}, {"b", StoreValue::Int(3)}}));
}

// ---- Damaged and unusable files ------------------------------------------------------------

void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    // Non-fatal, so that the message is freed and the handle closed even when the SQL fails.
    // sqlite3_free accepts a null msg.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

// A real store with enough rows to span many pages, closed cleanly (WAL folded in).
void MakeFilledStore(const std::string& path) {
    Store s(OpenOrFail(path));
    // 300 values of 100 bytes make at least 30000 bytes, over seven pages of 4096 bytes before
    // keys are counted.
    for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(s.Commit());
}

// One way to leave a broken file at path. The name goes into the trace, and make is run in a new
// temp dir by each test that uses the table.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// The cases go from bytes that are no SQLite file, through real stores cut or overwritten, to
// sound databases whose table or rows don't fit the store. The last kind opens in SQLite without
// complaint, so the opener has to look at columns, key and values itself.
const DamageCase kDamage[] = {
    {"garbage bytes",
     [](const std::string& p) {
         std::string junk;
         // 37 is odd, so each run of 256 steps goes through all byte values once, starting 11, 48,
         // 85. The bytes are the same on every run of the test.
         for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
         testsupport::WriteFile(p, junk);
     }},
    {"text file", [](const std::string& p) { testsupport::WriteFile(p, "money=100\nlevel=3\n"); }},
    {"truncated to half",
     [](const std::string& p) {
         MakeFilledStore(p);
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"truncated inside the header",
     [](const std::string& p) {
         MakeFilledStore(p);
         // SQLite's file header is 100 bytes long, so 60 bytes leave the format's opening text but
         // not the whole header.
         fs::resize_file(p, 60);
     }},
    {"page overwritten",
     [](const std::string& p) {
         MakeFilledStore(p);
         std::string bytes = testsupport::ReadFile(p);
         // Overwrites 392 bytes from offset 4104 and leaves the first 4096 alone, header included.
         // The file still looks like a SQLite database from its start, and the damage shows only
         // further in.
         for (size_t i = 4096 + 8; i < 4096 + 400; ++i) bytes[i] = '\x7f';
         testsupport::WriteFile(p, bytes);
     }},
    {"table with the wrong columns",
     [](const std::string& p) { RunSql(p, "CREATE TABLE settings(name TEXT, data BLOB)"); }},
    {"key not the primary key",
     [](const std::string& p) {
         // The column names are the ones the cases below use; only the primary key is missing.
         RunSql(p, "CREATE TABLE settings(key TEXT NOT NULL, type INTEGER NOT NULL, value)");
     }},
    {"some other program's database",
     [](const std::string& p) {
         RunSql(p, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x')");
     }},
    {"unknown value type",
     [](const std::string& p) {
         RunSql(
             p,
             "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
             "INSERT INTO settings VALUES('a', 9, 1)");
     }},
    {"int too wide for 32 bits",
     [](const std::string& p) {
         // 4294967296 is 2^32, whose low 32 bits are all zero, so a plain cast to 32 bits would
         // quietly give 0.
         RunSql(
             p,
             "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
             "INSERT INTO settings VALUES('a', 1, 4294967296)");
     }},
};

TEST(SqliteStoreDamage, FailLeavesTheFileByteIdenticalAndSaysWhy) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.File("store.db");
        c.make(path);
        std::string before = testsupport::ReadFile(path);

        auto r = OpenSqliteStore(path, DamagedStore::Fail);
        EXPECT_FALSE(r.backend);
        EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
        // This word tells damage apart from other reasons for a failed open.
        EXPECT_NE(r.error().find("damaged"), std::string::npos) << r.error();
        EXPECT_EQ(r.movedTo, "");
        EXPECT_EQ(testsupport::ReadFile(path), before);
        EXPECT_FALSE(fs::exists(path + ".damaged"));
        // Looking at the file must not leave a write-ahead log beside it either.
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

TEST(SqliteStoreDamage, MoveAsideKeepsTheBadBytesAndStartsEmpty) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.File("store.db");
        c.make(path);
        std::string before = testsupport::ReadFile(path);

        auto r = OpenSqliteStore(path, DamagedStore::MoveAside);
        ASSERT_TRUE(r.backend) << r.error();
        EXPECT_EQ(r.movedTo, path + ".damaged");
        // error() is no place for the reason here, since the open succeeded; it comes in damage.
        EXPECT_NE(r.damage, "") << "the reason goes with the move";
        EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), before);
        // The store takes over the backend, so r.backend must not be used after this.
        Store s(std::move(r.backend));
        EXPECT_TRUE(s.Entries().empty());
        s.SetInt("fresh", 1);
        ASSERT_TRUE(s.Commit());
        EXPECT_EQ(OpenOrFail(path, engine::StoreAccess::Read)->Load(),
                  (StoreTable{{"fresh", StoreValue::Int(1)}}));
    }
}

TEST(SqliteStoreDamage, MoveAsideNumbersLaterCopiesAndTakesTheWalAlong) {
    TempDir dir;
    std::string path = dir.File("store.db");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::string bad = "not a database, round " + std::to_string(round);
        testsupport::WriteFile(path, bad);
        testsupport::WriteFile(path + "-wal", "stale wal " + std::to_string(round));
        // Remove the store opened last round so only the bad bytes are at `path`.
        fs::remove(path + "-shm");

        auto r = OpenSqliteStore(path, DamagedStore::MoveAside);
        ASSERT_TRUE(r.backend) << r.error();
        // Round 0 expects .damaged, round 1 .damaged.1 and round 2 .damaged.2, so a later copy
        // never replaces an earlier one.
        std::string expected = path + ".damaged" + (round ? "." + std::to_string(round) : "");
        EXPECT_EQ(r.movedTo, expected);
        EXPECT_EQ(testsupport::ReadFile(expected), bad);
        // The log takes the new name plus -wal, which keeps it paired with the moved file. Left at
        // the old name, it would lie beside the new empty store.
        EXPECT_EQ(testsupport::ReadFile(expected + "-wal"), "stale wal " + std::to_string(round));
        EXPECT_TRUE(r.backend->Load().empty());
    }
}

TEST(SqliteStoreDamage, UnusablePathsAreErrorsInBothModes) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> make;  // returns the store path
    };
    const Case cases[] = {
        {"path is a directory",
         [](const TempDir& d) {
             fs::create_directory(d.File("store.db"));
             return d.File("store.db");
         }},
        {"parent is a file",
         [](const TempDir& d) {
             testsupport::WriteFile(d.File("plain"), "x");
             return d.File("plain/store.db");
         }},
    };
    for (const auto& c : cases) {
        // Each mode gets its own temp dir, so the second run can't be affected by what the first
        // one left.
        for (DamagedStore mode : {DamagedStore::Fail, DamagedStore::MoveAside}) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            std::string path = c.make(dir);
            auto r = OpenSqliteStore(path, mode);
            EXPECT_FALSE(r.backend);
            EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
            EXPECT_EQ(r.movedTo, "");
            // Something in the way is not a damaged store, so even MoveAside must not rename it.
            EXPECT_FALSE(fs::exists(path + ".damaged"));
        }
    }
}

TEST(SqliteStoreDamage, NoPermissionIsAnErrorNotDamage) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempDir dir;
    std::string path = dir.File("store.db");
    { Store s(OpenOrFail(path)); }
    std::string before = testsupport::ReadFile(path);
    // Readable but not writable: the contents are sound, so MoveAside has no reason to act and
    // must report an error as Fail does.
    fs::permissions(path, fs::perms::owner_read);
    for (DamagedStore mode : {DamagedStore::Fail, DamagedStore::MoveAside}) {
        auto r = OpenSqliteStore(path, mode);
        EXPECT_FALSE(r.backend);
        EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
        EXPECT_EQ(r.movedTo, "");
    }
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_EQ(testsupport::ReadFile(path), before);

    // With no rights on the folder itself, nothing below it can be looked up or created. Here only
    // the presence of a reason is checked, not its words.
    fs::permissions(dir.path(), fs::perms::none);
    auto r = OpenSqliteStore(dir.File("sub/store.db"), DamagedStore::MoveAside);
    EXPECT_FALSE(r.backend);
    EXPECT_NE(r.error(), "");
}

// ---- Killed while committing ---------------------------------------------------------------

constexpr int kOtherKeys = 12;

// Varies in length so frames touch different numbers of pages.
std::string FrameText(int32_t n) {
    // Frame 7 ends in 7 dots and frame 305 in 5, so the text can be worked out again from n alone.
    return "frame " + std::to_string(n) + std::string(static_cast<size_t>(n % 300), '.');
}

// Never returns: commits frames until killed, reporting each committed frame on `fd`.
[[noreturn]] void CommitFramesForever(const std::string& path, int fd) {
    auto r = OpenSqliteStore(path, DamagedStore::Fail);
    // The child leaves by _exit, which skips the exit handlers and buffered output inherited from
    // the test process. The codes 3, 4 and 5 tell a failed open, commit and report apart in the
    // parent's message.
    if (!r.backend) _exit(3);
    Store s(std::move(r.backend));
    // Goes on from the frame found in the file, so the numbers keep rising from one child to the
    // next. An empty store starts at frame 1.
    for (int32_t n = s.GetInt("frame", 0) + 1;; ++n) {
        // Now and then a frame starts by wiping everything, as a reset of progress does.
        if (n % 25 == 0) s.DeleteAll();
        s.SetInt("frame", n);
        // The values depend on the frame: in frame 3, k5 is 35. One left over from another frame
        // can be told from a current one.
        for (int k = 0; k < kOtherKeys; ++k) s.SetInt("k" + std::to_string(k), n * 10 + k);
        s.SetFloat("half", static_cast<float>(n) * 0.5f);
        s.SetString("text", FrameText(n));
        // Odd frames write the key and even ones delete it, so a frame can mix writes with a
        // delete.
        if (n % 2)
            s.SetInt("odd", 1);
        else
            s.DeleteKey("odd");
        // Left out in the wiping frame, so in frame 25 the key must be absent. In frame 26 it is
        // 1.
        if (n % 25 != 0) s.SetInt("since-reset", n % 25);
        if (!s.Commit()) _exit(4);
        // Reported only after the commit has succeeded, so the parent never hears of a frame that
        // isn't committed.
        if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
    }
}

// Works out each value again from n and compares it with the store. A mix of two frames fails at
// least one check, because the frame number and the k values differ between any two frames.
void ExpectFrameIsWhole(const Store& s, int32_t n) {
    EXPECT_EQ(s.GetInt("frame", -1), n);
    for (int k = 0; k < kOtherKeys; ++k)
        EXPECT_EQ(s.GetInt("k" + std::to_string(k), -1), n * 10 + k);
    EXPECT_EQ(s.GetFloat("half", -1.0f), static_cast<float>(n) * 0.5f);
    EXPECT_EQ(s.GetString("text"), FrameText(n));
    EXPECT_EQ(s.HasKey("odd"), n % 2 == 1);
    // Absent right after a wipe, which must not have kept an older value.
    EXPECT_EQ(s.GetInt("since-reset", 0), n % 25);
}

TEST(SqliteStoreKill, KilledMidFrameKeepsEveryFinishedFrameAndNoHalfFrame) {
    TempDir dir;
    std::string path = dir.File("store.db");
    int32_t last = 0;  // last frame the child said it committed
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The pipe carries the frame numbers from the child: fds[0] is the reading end, fds[1] the
        // writing end.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            CommitFramesForever(path, fds[1]);
        }
        // The parent has to give up its own copy of the writing end, or the read loop after the
        // kill would never see the end of the pipe and would hang.
        close(fds[1]);
        // Let it finish a different number of frames each round, then kill it a little later
        // each round so the kill lands at different points of a frame. Whatever the point, the
        // checks below must hold; the pause only spreads the points out.
        int32_t n = 0;
        // Waits for 10 reports in round 0 and up to 55 in round 15. A short read means the child
        // has gone, and the loop ends early.
        for (int seen = 0; seen < 10 + round * 3 && read(fds[0], &n, sizeof n) == sizeof n; ++seen)
            last = n;
        // Microseconds: 0 in round 0, 613 in round 1, 3678 in round 6, then 4291 wraps to 291 in
        // round 7.
        usleep(static_cast<useconds_t>((round * 613) % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child is reaped it can report no more, so the read loop below collects the
        // frames still lying in the pipe and then meets its end.
        waitpid(pid, &status, 0);
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);
        // A child that had already left by _exit is not marked as signalled, and its code is shown
        // here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, code " << WEXITSTATUS(status);

        // Fail mode, so a file damaged by the kill shows up as an error instead of being moved
        // aside for an empty store.
        auto r = OpenSqliteStore(path, DamagedStore::Fail);
        ASSERT_TRUE(r.backend) << r.error();
        // Lives only to the end of this round, so the parent has closed its SQLite connection
        // before the next fork.
        Store s(std::move(r.backend));
        // The frame in flight may or may not have landed, but only ever whole.
        int32_t stored = s.GetInt("frame", -1);
        // One more than last is possible when the kill falls between the commit and the report.
        // With 40 reported, 40 and 41 are both right, 39 is a lost frame and 42 can't happen.
        ASSERT_TRUE(stored == last || stored == last + 1)
            << "stored frame " << stored << ", last reported " << last;
        ExpectFrameIsWhole(s, stored);
        // The next child goes on from the stored frame, which may be one past the last report, so
        // the next round has to compare against this one.
        last = stored;
    }
}

}  // namespace
