#pragma once
// Stored settings: typed key-value pairs that survive restarts.
// Reads and writes go through an in-memory table; writes are buffered and committed by the
// backend in one transaction per frame (Engine::Frame), and on pause and quit. A commit outlives
// the process being killed; on pause, focus loss and quit the store also syncs, so what was
// committed outlives a power cut too.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.h"

namespace engine {

enum class StoreType : uint8_t { Int = 1, Float = 2, String = 3 };

struct StoreValue {
    StoreType type = StoreType::Int;
    int32_t i = 0;
    double f = 0;  // Float: a float or, for amounts that need it, a double
    std::string s;
    static StoreValue Int(int32_t v) { return {StoreType::Int, v, 0, {}}; }
    static StoreValue Float(double v) { return {StoreType::Float, 0, v, {}}; }
    static StoreValue String(std::string v) { return {StoreType::String, 0, 0, std::move(v)}; }
    bool operator==(const StoreValue&) const = default;
};

using StoreTable = std::map<std::string, StoreValue>;
// One key's change in a frame: its new value, or none to delete it. Points into the Store,
// valid during the backend's Commit call only.
struct StoreChange {
    const std::string* key;
    const StoreValue* value;
};
using StoreChanges = std::vector<StoreChange>;

// Why saving failed, in classes a player's notice can word ("disk full").
enum class SaveFault : uint8_t { None, DiskFull, FileMissing, ReadOnly, InUse, WriteError };
struct SaveFailure {
    SaveFault fault = SaveFault::None;
    std::string why;  // the backend's own words, for the log ("database or disk is full")
};

class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    virtual StoreTable Load() = 0;
    // All or nothing: either every change is kept afterwards, whatever becomes of the process,
    // or none is. It need not wait for the disk. False on failure.
    virtual bool Commit(const StoreChanges& changes, bool deleteAllFirst) = 0;
    // Waits until every commit so far would outlive a power cut. False on failure.
    virtual bool Sync() { return true; }
    // Why the last Commit or Sync returned false.
    virtual SaveFailure LastFailure() const { return {SaveFault::WriteError, "the write failed"}; }
    virtual std::string Describe() const = 0;
};

class Store {
  public:
    explicit Store(std::unique_ptr<StoreBackend> backend);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();  // commits what is pending

    // A key written with another type reads as the default.
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    // A stored double beyond float's range reads as the infinity of its sign.
    float GetFloat(const std::string& key, float def = 0) const;
    double GetDouble(const std::string& key, double def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = {}) const;
    void SetInt(const std::string& key, int32_t v);
    void SetFloat(const std::string& key, float v);
    void SetDouble(const std::string& key, double v);  // same stored type as SetFloat
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const StoreTable& Entries() const { return table_; }
    // Differs from every earlier stamp of any store in the process once a value was written or
    // deleted: a reader may keep what it derived from the values while the stamp stays.
    uint64_t stamp() const { return stamp_; }
    bool HasPending() const { return !dirty_.empty() || !deleted_.empty() || deleteAll_; }
    // Writes what is pending; nothing to do when nothing changed. A failure keeps every
    // change for the next try and is remembered until a commit succeeds.
    bool Commit();
    // The end of a frame: commits only when something was written since the last try, so a
    // failing store is not hammered every frame while the game writes nothing.
    bool CommitIfWritten();
    // Commits, then waits until everything committed would outlive a power cut: for the moments
    // a player may leave for good (pause, focus loss, quit), never for a frame. A failed sync
    // fails the save as a failed commit does, until a sync goes through.
    bool Sync();
    StoreBackend& backend() { return *backend_; }

    // Saving is failing: the last commit did not go through (its changes are kept), the last
    // sync did not, or the platform said that what was written does not reach durable storage.
    bool saveFailing() const { return commitFailing() || outside_.fault != SaveFault::None; }
    const SaveFailure& saveFailure() const {
        if (commitFailure_.fault != SaveFault::None) return commitFailure_;
        return syncFailure_.fault != SaveFault::None ? syncFailure_ : outside_;
    }
    // The store's own saving fails: a commit or a sync.
    bool commitFailing() const {
        return commitFailure_.fault != SaveFault::None || syncFailure_.fault != SaveFault::None;
    }
    // For a platform whose commits land in a cache it syncs later (the page's IndexedDB):
    // a failed sync, or SaveFault::None once one works again.
    void SetOutsideFailure(SaveFailure f) { outside_ = std::move(f); }

  private:
    void Write(const std::string& key, StoreValue v);
    std::unique_ptr<StoreBackend> backend_;
    StoreTable table_;
    // Since the last commit. Each key is in at most one of the two lists; keeping iterators
    // (stable in a map) means a frame's writes copy no key and allocate nothing.
    std::vector<StoreTable::iterator> dirty_;
    std::vector<std::string> deleted_;
    StoreChanges changes_;  // reused for each commit
    bool deleteAll_ = false;
    bool writtenSinceTry_ = false;
    uint64_t stamp_ = 0;
    bool unsynced_ = false;  // committed since the last sync that went through
    SaveFailure commitFailure_;
    SaveFailure syncFailure_;
    SaveFailure outside_;
};

std::unique_ptr<StoreBackend> MakeMemoryBackend(StoreTable initial = {});

// A Float value as text: a value that is exactly a float prints as the float's shortest text
// ("0.1", not "0.10000000149011612"), any other double as its own shortest round-trip text.
std::string FormatStoreFloat(double v);

enum class DamagedStore : uint8_t {
    MoveAside,  // the game: keep the bad file under another name and start fresh
    Fail,       // the store tool: report and touch nothing
};

// What the opener means to do. A writer holds "<path>.lock" (an OS lock that dies with the
// process) for the backend's life, so one game uses a store at a time, and proves at open
// that the file takes a write. A reader (the store tool's dump and get) does neither.
enum class StoreAccess : uint8_t { Write, Read };

// More than a Result: a store that opened may still report a damaged file it moved aside.
// Read it as a Result all the same: ok(), else error() says why.
struct SqliteOpenResult {
    std::unique_ptr<StoreBackend> backend;  // null on failure
    Status status;                          // why the file could not be used
    std::string movedTo;                    // where a damaged file was put (MoveAside)
    std::string damage;                     // what was wrong with it (MoveAside)
    bool inUse = false;                     // refused: another process holds the store

    bool ok() const { return backend != nullptr; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status.error(); }
};
// Creates the file and its folder when missing.
SqliteOpenResult OpenSqliteStore(const std::string& path, DamagedStore onDamage,
                                 StoreAccess access = StoreAccess::Write);

// Static access for game code: the running engine's store.
namespace Prefs {
Store& Get();
inline int32_t GetInt(const std::string& k, int32_t d = 0) {
    return Get().GetInt(k, d);
}
inline float GetFloat(const std::string& k, float d = 0) {
    return Get().GetFloat(k, d);
}
inline double GetDouble(const std::string& k, double d = 0) {
    return Get().GetDouble(k, d);
}
inline std::string GetString(const std::string& k, const std::string& d = {}) {
    return Get().GetString(k, d);
}
inline void SetInt(const std::string& k, int32_t v) {
    Get().SetInt(k, v);
}
inline void SetFloat(const std::string& k, float v) {
    Get().SetFloat(k, v);
}
inline void SetDouble(const std::string& k, double v) {
    Get().SetDouble(k, v);
}
inline void SetString(const std::string& k, const std::string& v) {
    Get().SetString(k, v);
}
inline bool HasKey(const std::string& k) {
    return Get().HasKey(k);
}
inline void DeleteKey(const std::string& k) {
    Get().DeleteKey(k);
}
}  // namespace Prefs

}  // namespace engine
