// Stored settings as one checksummed snapshot file; see snapshot_store.h for the layout.
//
// Plain POSIX file calls rather than <filesystem>: they are all the web build's file system
// offers anyway, and they keep the wasm small.
#include "engine/store/snapshot_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace engine {

namespace {

// Version 2 keeps a Float as a double; version 1 files (a float each) still read.
constexpr std::string_view kMagic = "VRSNAP02";
// Same length as kMagic, so both versions share the header offsets: count at 8, payload size at
// 12.
constexpr std::string_view kMagicFloat32 = "VRSNAP01";
constexpr size_t kHeaderBytes = 16;  // magic, entry count, payload bytes
// The checksum follows the payload and covers the header and payload, not itself.
constexpr size_t kCrcBytes = 4;
// Far beyond any save; a length past it is damage, not data.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

// Entry i is the checksum remainder of the single byte i, worked out bit by bit with the reflected
// CRC-32 polynomial, so Crc32 can take a whole byte per step.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Overwrites four existing bytes, lowest first whatever the machine's byte order: 0x01020304 is
// stored as 04 03 02 01. The string must already reach at + 4.
void SetU32(std::string& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

void PutU32(std::string& out, uint32_t v) {
    out.append(4, '\0');
    SetU32(out, out.size() - 4, v);
}

// The caller makes sure four bytes are there. Going through unsigned char matters where char is
// signed: a byte of 0xFF would otherwise widen to 0xFFFFFFFF and spoil the higher bytes.
uint32_t GetU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Copying the bytes keeps the exact bit pattern, which a numeric cast would not.
float BitsFloat(uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Low half first, so the eight bytes together are little-endian as well.
void PutU64(std::string& out, uint64_t v) {
    PutU32(out, static_cast<uint32_t>(v & 0xffffffffu));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}

uint64_t GetU64(std::string_view b, size_t at) {
    return static_cast<uint64_t>(GetU32(b, at)) | (static_cast<uint64_t>(GetU32(b, at + 4)) << 32);
}

uint64_t DoubleBits(double d) {
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double BitsDouble(uint64_t u) {
    double d = 0;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

void PutLength(std::string& out, size_t n) {
    // A single value past 4 GiB cannot reach here: the store lives in memory.
    PutU32(out, static_cast<uint32_t>(n));
}

// Writes header, entries and checksum in one pass, leaving the payload size at zero until it is
// known. Entries go out in the table's key order, which DecodeSnapshot insists on.
void EncodeInto(const StoreTable& table, std::string& out) {
    out.clear();
    out.append(kMagic);
    PutLength(out, table.size());
    PutU32(out, 0);  // payload bytes, filled in below
    for (const auto& [key, v] : table) {
        // An Int under the key "ab" takes 4 + 2 + 1 + 4 = 11 bytes, so a table holding only that
        // makes a file of 16 + 11 + 4 = 31.
        PutLength(out, key.size());
        out.append(key);
        // The enumerator's number goes into the file, so renumbering StoreType would change how
        // existing snapshots read.
        out.push_back(static_cast<char>(v.type));
        switch (v.type) {
            case StoreType::Int:
                // A negative number keeps its bits: -1 is written as 0xFFFFFFFF and cast back to
                // -1 on reading.
                PutU32(out, static_cast<uint32_t>(v.i));
                break;
            case StoreType::Float:
                PutU64(out, DoubleBits(v.f));  // bit for bit, NaN and -0 included
                break;
            case StoreType::String:
                PutLength(out, v.s.size());
                out.append(v.s);
                break;
        }
    }
    // Must come before the checksum, which covers this field.
    SetU32(out, 12, static_cast<uint32_t>(out.size() - kHeaderBytes));
    PutU32(out, Crc32(out));
}

// ---- files ----

enum class ReadStatus : uint8_t { Missing, Good, Damaged, Unreadable };

// `table` is filled only for Good, and `why` only for Damaged and Unreadable.
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    StoreTable table;
    std::string why;
};

// Copied into a string because a later strerror call may overwrite its buffer.
std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Reads the file into `bytes`, or returns false with the reason in `err`. An empty file is a
// success with no bytes; DecodeSnapshot then rejects it.
bool ReadWhole(const std::string& path, std::string& bytes, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Taken before the close, which may set errno itself.
        err = errno;
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        // A directory can be opened for reading, so it has to be turned away here.
        err = EISDIR;
        ::close(fd);
        return false;
    }
    const size_t want = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    if (want > kMaxFileBytes) {
        // Not read: no save is this large, so it is damage, and reading it would only cost.
        ::close(fd);
        err = EFBIG;
        return false;
    }
    bytes.resize(want);
    size_t got = 0;
    // One read may return less than was asked for, so it repeats until the size is reached or the
    // file ends.
    while (got < want) {
        ssize_t n = ::read(fd, bytes.data() + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;  // shrank under us: what is there is what we check
        got += static_cast<size_t>(n);
    }
    // Drops the unread tail, so a file that shrank fails the length check instead of being padded
    // with zeros.
    bytes.resize(got);
    ::close(fd);
    return true;
}

// Sorts failures by what OpenSnapshotStore may do about them. A missing or damaged file lets it go
// on to the previous snapshot; an unreadable one stops it, because the contents may be whole and a
// permission or disk error must not cost them.
ReadResult ReadSnapshot(const std::string& path) {
    ReadResult r;
    std::string bytes;
    int err = 0;
    if (!ReadWhole(path, bytes, err)) {
        if (err == ENOENT) {
            r.status = ReadStatus::Missing;
        } else if (err == EFBIG) {
            r.status = ReadStatus::Damaged;
            r.why = "the file is larger than any snapshot";
        } else {
            r.status = ReadStatus::Unreadable;
            r.why = ErrnoText(err);
        }
        return r;
    }
    Result<StoreTable> decoded = DecodeSnapshot(bytes);
    if (decoded) {
        r.status = ReadStatus::Good;
        r.table = std::move(*decoded);
    } else {
        r.status = ReadStatus::Damaged;
        r.why = decoded.error();
    }
    return r;
}

// lstat does not follow links, so a link pointing nowhere still counts as something WriteNow has
// to move out of the way.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder passes as a folder.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives an empty string, which the callers take as
// the current folder.
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p.
Status MakeFolders(const std::string& dir) {
    // Ends the recursion: going up, a path runs out at an empty string or at "/", or earlier at a
    // folder that exists.
    if (dir.empty() || IsDirectory(dir)) return Status::Ok();
    if (Status parent = MakeFolders(ParentOf(dir)); !parent) return parent;
    // EEXIST is let through because another process may have made the folder since the check; the
    // next test tells a folder from a file of that name.
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail("cannot create folder " + dir + ": " + ErrnoText(errno));
    if (!IsDirectory(dir)) return Fail("cannot create folder " + dir + ": a file is in the way");
    return Status::Ok();
}

// True only when all bytes were written, synced and the file closed. On false a partial file may
// remain, which WriteNow removes.
bool WriteFileDurably(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t put = 0;
    while (put < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, as retrying it could loop forever.
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        put += static_cast<size_t>(n);
    }
    // On the disk before the rename makes it the snapshot; IndexedDB gets it on the page's sync.
    bool ok = ::fsync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed sync; its own
    // error counts too, since some file systems report a late write error only there.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Renames change the folder's entries, and syncing the file does not by itself put those on the
// disk.
void SyncFolder(const std::string& dir) {
#ifndef __EMSCRIPTEN__
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);  // the renames; a failure here loses nothing a later commit will not redo
    ::close(fd);
#else
    (void)dir;
#endif
}

// Keeps its own copy of the whole table, because each commit rewrites the complete file and not
// just the changes.
class SnapshotBackend final : public StoreBackend {
  public:
    SnapshotBackend(std::string path, StoreTable table, SnapshotOptions options)
        : path_(std::move(path)), table_(std::move(table)), options_(std::move(options)) {}

    // Hands out a copy; table_ stays behind as the base for later commits.
    StoreTable Load() override { return table_; }

    bool Commit(const StoreChanges& changes, bool deleteAllFirst) override {
        // Applied in place: when the write fails the Store hands the same changes back, and
        // applying them twice gives the same table.
        if (deleteAllFirst) table_.clear();
        // Runs after the clearing, so a commit that deletes everything can still carry new values.
        // A change without a value removes its key.
        for (const StoreChange& c : changes) {
            if (c.value)
                table_.insert_or_assign(*c.key, *c.value);
            else
                table_.erase(*c.key);
        }
        return WriteNow();
    }

    std::string Describe() const override { return "snapshot:" + path_; }

    // Writes the whole table: a new file, then the old one becomes the previous snapshot.
    bool WriteNow() {
        EncodeInto(table_, buffer_);
        // Beside the target, so the renames stay within one file system, where each replaces its
        // target in a single step.
        const std::string tmp = path_ + ".tmp", prev = path_ + ".prev";
        // Until this succeeds the current and previous snapshots are untouched, so a full disk
        // costs only the temporary file.
        if (!WriteFileDurably(tmp, buffer_)) {
            ::unlink(tmp.c_str());
            return false;
        }
        const bool hadCurrent = Exists(path_);
        // Between this rename and the next there is no file at path_. A stop in that gap leaves
        // the old snapshot under the previous name, where OpenSnapshotStore finds it.
        if (hadCurrent && ::rename(path_.c_str(), prev.c_str()) != 0) {
            ::unlink(tmp.c_str());
            return false;
        }
        if (::rename(tmp.c_str(), path_.c_str()) != 0) {
            // Gives the old snapshot its name back, so a failed commit still leaves a current
            // file.
            if (hadCurrent) ::rename(prev.c_str(), path_.c_str());
            ::unlink(tmp.c_str());
            return false;
        }
        SyncFolder(ParentOf(path_));
        // Called only once the new snapshot is in place, never for a failed commit.
        if (options_.onWritten) options_.onWritten();
        return true;
    }

  private:
    std::string path_;
    StoreTable table_;
    SnapshotOptions options_;
    std::string buffer_;  // reused for each commit
};

}  // namespace

// Standard CRC-32: starts from all ones, folds in one byte per step through the table, and inverts
// the result. No bytes give 0.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string EncodeSnapshot(const StoreTable& table) {
    std::string out;
    EncodeInto(table, out);
    return out;
}

// Checks from the outside in: minimum length, magic, exact length, checksum, then each entry. Any
// failure returns an error and no table, so a caller never gets half a snapshot.
Result<StoreTable> DecodeSnapshot(std::string_view b) {
    if (b.size() < kHeaderBytes + kCrcBytes)
        return Fail(b.empty() ? "the file is empty"
                              : "the file is " + std::to_string(b.size()) +
                                    " bytes, shorter than a header");
    // The length check above guarantees that the magic and both header numbers can be read.
    const bool bFloat32 = b.substr(0, kMagicFloat32.size()) == kMagicFloat32;
    if (!bFloat32 && b.substr(0, kMagic.size()) != kMagic)
        return Fail("not a snapshot (unknown header)");
    const size_t floatBytes = bFloat32 ? 4 : 8;
    const uint32_t count = GetU32(b, 8);
    const size_t payload = GetU32(b, 12);
    // The length must match exactly, so missing and extra bytes are both caught before the
    // checksum is worked out.
    if (b.size() != kHeaderBytes + payload + kCrcBytes)
        return Fail("the file is " + std::to_string(b.size()) + " bytes but its header says " +
                    std::to_string(kHeaderBytes + payload + kCrcBytes) + " (a torn write)");
    const size_t end = kHeaderBytes + payload;
    const uint32_t stored = GetU32(b, end);
    const uint32_t actual = Crc32(b.substr(0, end));
    if (stored != actual) return Fail("checksum mismatch");
    // The checksum holds, so anything odd below was written so: still not ours to trust.
    StoreTable out;
    size_t at = kHeaderBytes;
    // `at` never passes `end`, so the subtraction cannot wrap; checking before each advance is
    // what keeps that true.
    auto need = [&](size_t n) { return end - at >= n; };
    // A count that is too high cannot run long: an entry takes at least nine bytes, so the payload
    // soon runs out and the cut-short error ends the loop.
    for (uint32_t i = 0; i < count; ++i) {
        // The key's length, then the key and its type byte; no sum that could wrap.
        if (!need(4) || end - at - 4 <= GetU32(b, at))
            return Fail("entry " + std::to_string(i) + " is cut short");
        const size_t keyLen = GetU32(b, at);
        at += 4;
        std::string key(b.substr(at, keyLen));
        at += keyLen;
        // Always within the payload, because the key's length had to be strictly below the bytes
        // left: with 3 left after the length, a key may take 2.
        const auto type = static_cast<unsigned char>(b[at++]);
        StoreValue v;
        // A known type without room for its value falls through to the last branch, which reports
        // both cases.
        if (type == static_cast<unsigned char>(StoreType::Int) && need(4)) {
            v = StoreValue::Int(static_cast<int32_t>(GetU32(b, at)));
            at += 4;
        } else if (type == static_cast<unsigned char>(StoreType::Float) && need(floatBytes)) {
            // Widening a float to a double is exact for numbers, so values from the older format
            // keep their value.
            v = StoreValue::Float(bFloat32 ? static_cast<double>(BitsFloat(GetU32(b, at)))
                                           : BitsDouble(GetU64(b, at)));
            at += floatBytes;
        } else if (type == static_cast<unsigned char>(StoreType::String) && need(4)) {
            const size_t len = GetU32(b, at);
            at += 4;
            if (!need(len)) return Fail("key '" + key + "' has a value cut short");
            v = StoreValue::String(std::string(b.substr(at, len)));
            at += len;
        } else {
            return Fail("key '" + key + "' has unknown type " + std::to_string(type) +
                        " or a value cut short");
        }
        // Keys must strictly rise, so "b" after "c" and a second "b" both fail. It also means the
        // insert below always belongs at the end, where the hint makes it cheap.
        if (!out.empty() && !(out.rbegin()->first < key))
            return Fail("key '" + key + "' is out of order or twice");
        out.emplace_hint(out.end(), std::move(key), std::move(v));
    }
    // Catches a count lower than the number of entries written.
    if (at != end) return Fail(std::to_string(end - at) + " bytes after the last entry");
    return out;
}

// Opens the store at `path`, repairing it where it can. A failed status comes without a backend.
// Damage that could be worked around leaves the status alone and is told in `damage`, `movedTo`
// and `restoredFrom`, with a backend that works.
SnapshotOpenResult OpenSnapshotStore(const std::string& path, SnapshotOptions options) {
    SnapshotOpenResult r;
    if (path.empty()) {
        r.status = Fail("store path is empty");
        return r;
    }
    if (Status folders = MakeFolders(ParentOf(path)); !folders) {
        r.status = Fail(folders.error() + " (for store " + path + ")");
        return r;
    }
    // Checked before any file is removed or renamed.
    if (IsDirectory(path)) {
        r.status = Fail("cannot open store " + path + ": it is a directory");
        return r;
    }
    // Left by a commit cut off before its renames: the snapshot it was to replace is whole.
    ::unlink((path + ".tmp").c_str());

    const std::string prev = path + ".prev";
    ReadResult current = ReadSnapshot(path);
    // Stops with the file left in place; carrying on would let a later commit replace contents
    // that may be whole.
    if (current.status == ReadStatus::Unreadable) {
        r.status = Fail("cannot read store " + path + ": " + current.why);
        return r;
    }
    if (current.status == ReadStatus::Good) {
        r.backend =
            std::make_unique<SnapshotBackend>(path, std::move(current.table), std::move(options));
        return r;
    }
    if (current.status == ReadStatus::Damaged) {
        r.damage = "store " + path + " is damaged (" + current.why + ")";
        const std::string aside = path + ".damaged";
        // Opening cannot go on with the damaged file in place: the next WriteNow would rename it
        // over the previous snapshot, perhaps the only good one. A file already set aside under
        // this name is replaced.
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            r.status =
                Fail(r.damage + " and could not be moved to " + aside + ": " + ErrnoText(errno));
            return r;
        }
        r.movedTo = aside;
    }

    // No good current snapshot: the one before it, when whole, is a moment older at most.
    ReadResult older = ReadSnapshot(prev);
    // Stays empty when there is no good previous snapshot, so the store then starts without
    // values.
    StoreTable table;
    if (older.status == ReadStatus::Good) {
        r.restoredFrom = prev;
        table = std::move(older.table);
    } else if (older.status != ReadStatus::Missing) {
        if (!r.damage.empty()) r.damage += "; ";
        r.damage += "the previous snapshot " + prev + " is " +
                    (older.status == ReadStatus::Damaged ? "damaged" : "unreadable") + " too (" +
                    older.why + ")";
        ::unlink(prev.c_str());
    } else if (current.status == ReadStatus::Missing) {
        // Fresh means neither file was there. A damaged current file with no previous one is not
        // fresh, and an empty snapshot is written for it below.
        r.bFresh = true;
    }

    auto backend = std::make_unique<SnapshotBackend>(path, std::move(table), std::move(options));
    // Put a good snapshot back in place now, so the next start need not repair again.
    if (!r.bFresh && !backend->WriteNow()) {
        // Not a failure to open: the table is in memory, and the next commit writes all of it
        // again.
        if (!r.damage.empty()) r.damage += "; ";
        r.damage += "the repaired snapshot could not be written yet";
    }
    r.backend = std::move(backend);
    return r;
}

// Starts a sync when there is something to sync and none is running. True tells the caller to
// begin one and to report its end through Finished.
bool SnapshotSyncGate::TryStart() {
    if (syncing_ || !dirty_) return false;
    syncing_ = true;
    // Cleared at the start, not the end, so a write during the sync marks the gate again and is
    // not lost.
    dirty_ = false;
    return true;
}

// Writes during a sync collapse into one more: the first Wrote returns true, two more return
// false, Finished(true) then returns true once, and the Finished(true) after that returns false.
bool SnapshotSyncGate::Wrote() {
    dirty_ = true;
    return TryStart();
}

bool SnapshotSyncGate::Flush() {
    return TryStart();
}

// After a failure the data stays marked as unsynced but nothing restarts at once, so a lasting
// error cannot spin; the next Wrote or Flush tries again.
bool SnapshotSyncGate::Finished(bool ok) {
    syncing_ = false;
    if (!ok) {
        dirty_ = true;
        return false;
    }
    return TryStart();
}

}  // namespace engine
