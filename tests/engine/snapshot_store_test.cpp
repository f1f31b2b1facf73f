/*
 * Tests the snapshot format and the store that keeps its table in one such file on disk. The
 * format tests feed hand-built or encoded bytes straight to the decoder, while the fixture tests
 * put files in a temporary folder, open a store over them, and then look at both the open report
 * and what a later open reads back. Reopening is the usual proof that data reached the disk, so a
 * test lets go of its store first, because a store with pending changes commits as it is
 * destroyed. The last test drives the sync gate alone, with no files.
 */
#include "engine/store/snapshot_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
using engine::DecodeSnapshot;
using engine::EncodeSnapshot;
using engine::OpenSnapshotStore;
using engine::SnapshotOpenResult;
using engine::SnapshotOptions;
using engine::SnapshotSyncGate;
using engine::Store;
using engine::StoreTable;
using engine::StoreValue;

class SnapshotDir : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters with the name it picked, so the template
        // has to be a writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/voltrun-snapshot-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        // This must stop the setup before the next line, since building a std::string from a null
        // pointer is undefined.
        ASSERT_NE(made, nullptr) << "mkdtemp failed";
        dir_ = made;
        // The "store" folder is deliberately not created here: an open on this path has to cope
        // with a missing parent folder.
        path_ = dir_ + "/store/voltrun.snap";
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code passed in, a failed cleanup is reported there and does not throw out
        // of the teardown.
        fs::remove_all(dir_, ec);
    }

    // A missing file reads as an empty string, so a caller that expects contents fails in its
    // comparison or its decode.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes can be read as soon as the function returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Opens, checks the open worked, and hands back the Store over it.
    std::unique_ptr<Store> OpenStore(SnapshotOpenResult* result = nullptr,
                                     SnapshotOptions options = {}) {
        SnapshotOpenResult r = OpenSnapshotStore(path_, std::move(options));
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer. The failure is recorded here and the null return tells the caller.
        EXPECT_NE(r.backend, nullptr) << r.error();
        if (!r.backend) return nullptr;
        auto store = std::make_unique<Store>(std::move(r.backend));
        // The backend has already moved into the Store, so the caller gets the report (damage,
        // restoredFrom and so on) and must not use its backend. On a failed open the caller's
        // result is left untouched.
        if (result) *result = std::move(r);
        return store;
    }
    // Reads the file through a second, short-lived store and also requires that the open found no
    // damage. If the open fails it returns an empty table, so a comparison with expected entries
    // fails instead of crashing.
    StoreTable Reopened() {
        SnapshotOpenResult r;
        auto store = OpenStore(&r);
        EXPECT_EQ(r.damage, "");
        return store ? store->Entries() : StoreTable{};
    }

    std::string dir_, path_;
};

const StoreTable kSaved = {
    {"MoneyAmount", StoreValue::Float(1250.5f)},
    {"SavedGrid", StoreValue::String(R"({"nRows":2,"nColumns":5,"listMergeableLevels":[1,0]})")},
    {"UpgradeLevel", StoreValue::Int(-7)},
};

TEST(SnapshotFormat, Crc32IsTheUsualOne) {
    // This is the published check value of the common CRC-32 for these nine digits; another
    // polynomial, bit order or final inversion would give a different number.
    EXPECT_EQ(engine::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::Crc32(""), 0u);
}

TEST(SnapshotFormat, EncodesEveryValueBitForBit) {
    StoreTable t = {
        {"", StoreValue::String("")},
        {"binary", StoreValue::String(std::string("a\0b\xff\n", 5))},
        {"int-max", StoreValue::Int(std::numeric_limits<int32_t>::max())},
        {"int-min", StoreValue::Int(std::numeric_limits<int32_t>::min())},
        {"minus-zero", StoreValue::Float(-0.0f)},
        {"money", StoreValue::Float(1e15 + 0.01)},
        {"tiny", StoreValue::Float(std::numeric_limits<float>::denorm_min())},
        {"utf8 ключ", StoreValue::String("€ ✓")},
    };
    auto back = DecodeSnapshot(EncodeSnapshot(t));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, t);
    // Floating-point comparison holds -0.0 equal to 0.0, so table equality may not notice a lost
    // sign; the sign bit is checked separately.
    EXPECT_TRUE(std::signbit((*back)["minus-zero"].f));

    StoreTable nan = {{"nan", StoreValue::Float(std::numeric_limits<float>::quiet_NaN())}};
    back = DecodeSnapshot(EncodeSnapshot(nan));
    ASSERT_TRUE(back) << back.error();
    // NaN is unequal even to itself, so this value is kept out of the table above and tested by
    // its kind.
    EXPECT_TRUE(std::isnan((*back)["nan"].f));
}

// A header and payload with a correct checksum, so only the contents can be at fault.
std::string Sealed(uint32_t count, const std::string& payload) {
    // Writes the lowest byte first whatever the host's byte order: 2 becomes 02 00 00 00.
    auto u32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
        return s;
    };
    // The header is 16 bytes: an 8-byte tag, the entry count and the payload size. The checksum
    // then covers header and payload together, so a test can state a wrong count or length and
    // still pass the checksum step.
    std::string b = "VRSNAP01" + u32(count) + u32(static_cast<uint32_t>(payload.size())) + payload;
    return b + u32(engine::Crc32(b));
}

// Lays out one entry as key length, key, type byte and value. Key "k" with a 4-byte value takes 4
// + 1 + 1 + 4 = 10 bytes. A string value must bring its own length prefix, since nothing is added
// here.
std::string Entry(const std::string& key, char type, const std::string& value) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((key.size() >> (8 * i)) & 0xffu));
    return s + key + type + value;
}

// A first-version file (a float's 32 bits per Float) from before money needed a double.
TEST_F(SnapshotDir, AFirstVersionFileLoadsAndTheNextCommitWritesTheCurrentOne) {
    const std::string float1250_5("\x00\x50\x9c\x44", 4);  // 1250.5f, little-endian
    const std::string int7("\xf9\xff\xff\xff", 4);         // -7
    WriteBytes(path_, Sealed(2, Entry("MoneyAmount", 2, float1250_5) + Entry("Zeta", 1, int7)));
    {
        SnapshotOpenResult r;
        auto store = OpenStore(&r);
        ASSERT_TRUE(store);
        EXPECT_EQ(r.damage, "");
        EXPECT_EQ(store->GetDouble("MoneyAmount", 0), 1250.5);
        EXPECT_EQ(store->GetInt("Zeta", 0), -7);
        // A float has 24 significant bits and cannot hold a number this large exactly, so reading
        // back an equal value below shows that the full double was stored.
        store->SetDouble("MoneyAmount", 1e15 + 0.01);
        EXPECT_TRUE(store->Commit());
    }
    // The store has gone out of scope by now. The first eight bytes are the format tag, which
    // tells the two versions apart.
    EXPECT_EQ(ReadBytes(path_).substr(0, 8), "VRSNAP02");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetDouble("MoneyAmount", 0), 1e15 + 0.01);
    // "Zeta" was not set again after loading, so the commit has to carry untouched entries over
    // into the new format too.
    EXPECT_EQ(store->GetInt("Zeta", 0), -7);
}

TEST(SnapshotFormat, RejectsDamageEvenUnderAGoodChecksum) {
    // The explicit length is needed because a string built from the bare literal would end at the
    // first zero byte.
    const std::string int5("\x05\0\0\0", 4);
    const std::string good = EncodeSnapshot(kSaved);
    std::string flipped = good;
    // Flipping a bit keeps the length as it was, so the length check passes and the checksum has
    // to notice the change.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x10);
    // The cases up to the flipped bit fail on length, tag or checksum. Those built with Sealed get
    // past these checks and fail on an entry: a declared string length of 65535 with no bytes
    // after it, for example, must be caught before anything is read past the end.
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty", "", "empty"},
        {"short", "VRSNAP", "shorter than a header"},
        {"foreign", std::string(40, 'x'), "not a snapshot"},
        {"torn", good.substr(0, good.size() / 2), "torn"},
        {"grown", good + "junk", "torn"},
        {"flipped bit", flipped, "checksum mismatch"},
        {"unknown type", Sealed(1, Entry("k", 9, int5)), "unknown type 9"},
        {"value cut short", Sealed(1, Entry("k", 1, "\x05\0")), "cut short"},
        {"string longer than the file", Sealed(1, Entry("k", 3, std::string("\xff\xff\0\0", 4))),
         "cut short"},
        {"key longer than the file", Sealed(1, std::string("\xff\xff\xff\x7f", 4) + "k"),
         "cut short"},
        {"count beyond the entries", Sealed(2, Entry("k", 1, int5)), "cut short"},
        {"twice the same key", Sealed(2, Entry("k", 1, int5) + Entry("k", 1, int5)), "twice"},
        {"keys out of order", Sealed(2, Entry("b", 1, int5) + Entry("a", 1, int5)), "out of order"},
        {"bytes after the entries", Sealed(1, Entry("k", 1, int5) + "x"), "after the last entry"},
    };
    for (const Case& c : cases) {
        auto out = DecodeSnapshot(c.bytes);
        EXPECT_FALSE(out) << c.name;
        // Only a piece of the message is matched, so its wording can change around that piece; the
        // case name says which row failed.
        EXPECT_NE(out.error().find(c.why), std::string::npos) << c.name << ": " << out.error();
    }
}

TEST_F(SnapshotDir, RoundTripsThroughTheStoreAndCreatesTheFolder) {
    int written = 0;
    {
        SnapshotOpenResult r;
        // The callback in the options counts writes. The counter is declared outside the block so
        // that it outlives the store.
        auto store = OpenStore(&r, {[&] { ++written; }});
        EXPECT_TRUE(r.bFresh);
        EXPECT_EQ(r.damage, "");
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_FALSE(fs::exists(path_)) << "nothing is written before the first commit";
        store->SetFloat("MoneyAmount", 1250.5f);
        store->SetString("SavedGrid", kSaved.at("SavedGrid").s);
        store->SetInt("UpgradeLevel", -7);
        // This key is committed and then deleted, which shows that a deletion alone counts as a
        // pending change and reaches the file.
        store->SetInt("Gone", 1);
        EXPECT_TRUE(store->Commit());
        store->DeleteKey("Gone");
        EXPECT_TRUE(store->Commit());
        EXPECT_TRUE(store->Commit()) << "nothing pending: no write";
        // Three commits give two writes: the sets, then the deletion. The third has nothing to
        // write.
        EXPECT_EQ(written, 2);
    }
    EXPECT_EQ(Reopened(), kSaved);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    {
        auto store = OpenStore();
        store->DeleteAll();
        store->SetInt("After", 3);
    }  // the Store commits on the way out
    EXPECT_EQ(Reopened(), (StoreTable{{"After", StoreValue::Int(3)}}));
}

TEST_F(SnapshotDir, KeepsTheSnapshotBeforeTheLastCommit) {
    {
        auto store = OpenStore();
        store->SetInt("n", 1);
        store->Commit();
        store->SetInt("n", 2);
        store->Commit();
    }
    // The first commit wrote n = 1 and the second moved that file to ".prev" when it wrote n = 2,
    // so the older file must decode on its own.
    auto prev = DecodeSnapshot(ReadBytes(path_ + ".prev"));
    ASSERT_TRUE(prev) << prev.error();
    EXPECT_EQ(*prev, (StoreTable{{"n", StoreValue::Int(1)}}));
    EXPECT_EQ(Reopened(), (StoreTable{{"n", StoreValue::Int(2)}}));
}

// The current file goes bad in each way a crash or a bad disk makes; the previous one is whole.
TEST_F(SnapshotDir, ADamagedSnapshotIsReportedKeptAsideAndReplacedByThePreviousOne) {
    const StoreTable older = {{"MoneyAmount", StoreValue::Float(900)}};
    const std::string good = EncodeSnapshot(kSaved);
    std::string flipped = good;
    // The last four bytes are the checksum, so this byte lies in the part it covers and the length
    // stays right.
    flipped[good.size() - 9] = static_cast<char>(flipped[good.size() - 9] ^ 0x01);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"torn in half", good.substr(0, good.size() / 2), "torn"},
        {"cut before the checksum", good.substr(0, good.size() - 4), "torn"},
        {"empty", "", "empty"},
        {"checksum mismatch", flipped, "checksum mismatch"},
        {"another program's file", "SQLite format 3" + std::string(100, '\0'), "not a snapshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, because the repair in the previous round
        // replaced them.
        WriteBytes(path_ + ".prev", EncodeSnapshot(older));
        WriteBytes(path_, c.bytes);
        SnapshotOpenResult r;
        int written = 0;
        auto store = OpenStore(&r, {[&] { ++written; }});
        ASSERT_NE(store, nullptr);
        EXPECT_NE(r.damage.find(c.why), std::string::npos) << r.damage;
        EXPECT_EQ(r.movedTo, path_ + ".damaged");
        EXPECT_EQ(ReadBytes(path_ + ".damaged"), c.bytes) << "kept as it was found";
        EXPECT_EQ(r.restoredFrom, path_ + ".prev");
        EXPECT_FALSE(r.bFresh);
        EXPECT_EQ(store->Entries(), older);
        // No commit was called: this one write comes from the open itself, before the caller
        // changes anything.
        EXPECT_EQ(written, 1) << "the repaired snapshot is written (and synced) at once";
        store.reset();
        EXPECT_EQ(Reopened(), older) << "the next start finds a good snapshot";
    }
}

TEST_F(SnapshotDir, WithNothingGoodLeftTheStoreStartsEmptyAndStillWorks) {
    struct Case {
        const char* name;
        bool bPrevious;  // a damaged previous snapshot too
    } cases[] = {{"no previous snapshot", false}, {"the previous one damaged too", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind; a good file from that round would otherwise
        // be there to restore from.
        fs::remove_all(fs::path(path_).parent_path());
        WriteBytes(path_, "garbage that is long enough to have a header");
        if (c.bPrevious) WriteBytes(path_ + ".prev", "VRSNAP01 and then nothing");
        SnapshotOpenResult r;
        auto store = OpenStore(&r);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(r.damage.find("is damaged"), std::string::npos) << r.damage;
        // The report must mention the previous snapshot exactly when that one was damaged too, so
        // a merely missing one is not reported as damage.
        EXPECT_EQ(r.damage.find("previous") != std::string::npos, c.bPrevious) << r.damage;
        EXPECT_EQ(r.restoredFrom, "");
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("n", 5);
        EXPECT_TRUE(store->Commit());
        store.reset();
        EXPECT_EQ(Reopened(), (StoreTable{{"n", StoreValue::Int(5)}}));
    }
}

TEST_F(SnapshotDir, ACommitCutOffBetweenItsStepsLosesAtMostThatCommit) {
    // Cut after the new file was written: it is dropped and the snapshot stands.
    WriteBytes(path_, EncodeSnapshot(kSaved));
    // The leftover is a complete, valid snapshot, yet it must not win: until it is renamed into
    // place the commit has not happened.
    WriteBytes(path_ + ".tmp", EncodeSnapshot({{"n", StoreValue::Int(2)}}));
    EXPECT_EQ(Reopened(), kSaved);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));

    // Cut between the two renames: only the previous snapshot is there, and it is used.
    fs::remove(path_);
    WriteBytes(path_ + ".prev", EncodeSnapshot(kSaved));
    SnapshotOpenResult r;
    auto store = OpenStore(&r);
    // A missing current file beside a good previous one is an interrupted commit, not damage, so
    // the report stays empty while restoredFrom names the source.
    EXPECT_EQ(r.damage, "");
    EXPECT_EQ(r.restoredFrom, path_ + ".prev");
    EXPECT_EQ(store->Entries(), kSaved);
    // The current file is back as soon as the open returns, without a commit by the caller.
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(SnapshotDir, AFailedCommitKeepsItsChangesForTheNextOne) {
    auto store = OpenStore();
    store->SetInt("n", 1);
    ASSERT_TRUE(store->Commit());
    // A folder where the new file must go: every write fails until it is gone.
    fs::create_directories(path_ + ".tmp");
    store->SetInt("n", 2);
    store->SetString("s", "x");
    EXPECT_FALSE(store->Commit());
    // The changes must stay pending after the failure; if they were cleared, the later commit
    // would find nothing to write and report success while n = 2 was lost.
    EXPECT_TRUE(store->HasPending());
    auto onDisk = DecodeSnapshot(ReadBytes(path_));
    ASSERT_TRUE(onDisk) << onDisk.error();
    EXPECT_EQ(*onDisk, (StoreTable{{"n", StoreValue::Int(1)}})) << "the good snapshot stands";
    fs::remove(path_ + ".tmp");
    EXPECT_TRUE(store->Commit());
    store.reset();
    EXPECT_EQ(Reopened(), (StoreTable{{"n", StoreValue::Int(2)}, {"s", StoreValue::String("x")}}));
}

TEST_F(SnapshotDir, MissingOrUnusablePlaces) {
    // A file where the folder should be, and a folder where the file should be.
    WriteBytes(dir_ + "/blocked", "x");
    EXPECT_EQ(OpenSnapshotStore(dir_ + "/blocked/voltrun.snap").backend, nullptr);
    fs::create_directories(path_);
    SnapshotOpenResult r = OpenSnapshotStore(path_);
    EXPECT_EQ(r.backend, nullptr);
    EXPECT_NE(r.error().find("directory"), std::string::npos) << r.error();
    EXPECT_EQ(OpenSnapshotStore("").backend, nullptr);
}

TEST_F(SnapshotDir, AFileTooLargeToBeASnapshotIsDamageAndIsNotRead) {
    WriteBytes(path_, "");
    // The size is 2^30 + 1 = 1,073,741,825 bytes. The file is created first because truncate works
    // only on an existing one.
    ASSERT_EQ(::truncate(path_.c_str(), (off_t{1} << 30) + 1), 0);  // sparse: costs no disk
    SnapshotOpenResult r;
    auto store = OpenStore(&r);
    EXPECT_NE(r.damage.find("larger than any snapshot"), std::string::npos) << r.damage;
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SnapshotDir, LargeValuesAndManyKeysRoundTrip) {
    std::string big(8u << 20, '\0');
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats (0, 131, 6,
    // 137, ...), zeros included. Text handling or a stop at a zero byte would show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) & 0xff);
    StoreTable expected;
    {
        auto store = OpenStore();
        store->SetString("big", big);
        expected["big"] = StoreValue::String(big);
        // The padding varies key lengths from 0 to 96 extra letters, so entries start at irregular
        // offsets. The largest value, 4999 * 7919 = 39,587,081, fits in an int.
        for (int i = 0; i < 5000; ++i) {
            std::string key =
                "key-" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'k');
            store->SetInt(key, i * 7919);
            expected[key] = StoreValue::Int(i * 7919);
        }
    }
    // There was no explicit commit: the store wrote everything when the block above ended.
    EXPECT_EQ(Reopened(), expected);
}

TEST(SnapshotSyncGate, OneSyncAtATimeAndNothingWrittenIsLeftUnsynced) {
    // Steps: W = a write, F = the running sync finished, X = it failed, H = the page hides.
    struct Case {
        const char* steps;
        const char* starts;  // after each step: 1 when a sync starts then
    } cases[] = {
        {"W", "1"},       {"WF", "10"},
        {"WWWF", "1001"},  // writes during a sync: one more sync after it, not three
        {"WWFF", "1010"}, {"WFWF", "1010"},
        {"H", "0"},                        // nothing written: nothing to sync
        {"WH", "10"},                      // already syncing
        {"WWHF", "1001"}, {"WXH", "101"},  // a failed sync is not retried at once, but on hiding
        {"WXWF", "1010"},                  // or with the next write
    };
    for (const Case& c : cases) {
        SnapshotSyncGate gate;
        std::string starts;
        for (const char* s = c.steps; *s; ++s) {
            // F and X share one call and differ only in its argument. For "WWWF" the first write
            // starts a sync, the next two only leave work behind, and the finish starts one more:
            // "1001".
            bool start = *s == 'W'   ? gate.Wrote()
                         : *s == 'H' ? gate.Flush()
                                     : gate.Finished(*s == 'F');
            starts += start ? '1' : '0';
        }
        EXPECT_EQ(starts, c.starts) << c.steps;
    }
}

}  // namespace
