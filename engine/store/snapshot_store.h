#pragma once
// Stored settings as one checksummed snapshot file, for platforms without SQLite (the web,
// where the folder lives in IndexedDB and the page syncs it after each write).
//
// Each commit writes the whole table to "<path>.tmp", moves the current file to "<path>.prev"
// and the new one into place, so at every moment one complete, checked snapshot is on disk.
// A damaged snapshot is reported, kept as "<path>.damaged" and replaced by the previous good
// one (or a fresh store when there is none).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/store.h"

namespace engine {

struct SnapshotOptions {
    // Called after every write of the snapshot files (commits, and the repair when opening);
    // the web front end syncs the folder to durable storage from here.
    std::function<void()> onWritten;
};

// Read as SqliteOpenResult is: ok(), else error() says why; a store that opened may still
// report the damage it repaired.
struct SnapshotOpenResult {
    std::unique_ptr<StoreBackend> backend;  // null when the folder cannot be used
    Status status;                          // why it cannot be used
    std::string damage;        // what was wrong with a damaged file, or a repair not yet written
    std::string movedTo;       // where a damaged snapshot was put
    std::string restoredFrom;  // the older snapshot the store was read from instead
    bool bFresh = false;       // no snapshot was there: an empty store

    bool ok() const { return backend != nullptr; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status.error(); }
};

// Creates the folder when missing. Never fails on a file's contents, only on the folder.
SnapshotOpenResult OpenSnapshotStore(const std::string& path, SnapshotOptions options = {});

// The file format, for tests and tools. Little-endian throughout:
//   "VRSNAP02"  u32 entry count  u32 payload bytes  payload  u32 CRC-32 of everything before it
//   payload: per entry, keys in order: u32 key bytes, key, u8 type, then
//            i32 (Int) | f64 bits (Float) | u32 bytes and the bytes (String)
// "VRSNAP01" files, the same with f32 bits for a Float, are read as well; writes are version 2.
std::string EncodeSnapshot(const StoreTable& table);
// Fails with the reason when the bytes are not a whole, intact snapshot.
Result<StoreTable> DecodeSnapshot(std::string_view bytes);
uint32_t Crc32(std::string_view bytes);

// When the page may start syncing the snapshot folder: after a write, never two syncs at once,
// and once more after the running sync when something was written meanwhile.
class SnapshotSyncGate {
  public:
    // A write happened. True when a sync should start now.
    bool Wrote();
    // The running sync ended. True when another should start now (something was written
    // since it started). A failed sync is retried with the next write, not at once.
    bool Finished(bool ok);
    // The page is being hidden: true when a sync should start now for what is still unsynced
    // (a write since the last sync began, or a failed sync).
    bool Flush();
    bool syncing() const { return syncing_; }
    bool pending() const { return dirty_; }  // written since the last sync started

  private:
    bool TryStart();
    bool syncing_ = false;
    bool dirty_ = false;
};

}  // namespace engine
