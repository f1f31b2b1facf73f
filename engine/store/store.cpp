/*
 * Keeps typed values in a table loaded from the backend once, at construction; the getters read
 * only that table. Setters and deletes change the table at once and note the key in dirty_ or
 * deleted_, or set deleteAll_. Commit turns those notes into one list of changes for the backend
 * and forgets them only when the backend reports success. Sync commits first and then asks the
 * backend to make the result durable. The stamp moves with each write or delete, so readers can
 * tell when a value they derived is out of date.
 */
#include "engine/store/store.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/assert.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// Shared by all stores, so a store made where another was never repeats its stamps.
uint64_t NextStamp() {
    // Relaxed order is enough: the stamps only have to differ, they order no other memory. The
    // first one is 1, so none equals the member's initial 0.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Store::Store(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    ENGINE_ASSERT(backend_, "Store needs a backend (MakeMemoryBackend or OpenSqliteStore)");
    table_ = backend_->Load();
    stamp_ = NextStamp();
}

Store::~Store() {
    // The result is dropped: a failure here has nobody left to report it to.
    Sync();
}

int32_t Store::GetInt(const std::string& key, int32_t def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::Int ? it->second.i : def;
}

namespace {
// Narrowing past float's range is undefined; such a value is an infinity to a float reader.
float ToFloat(double d) {
    // NaN and the infinities fail isfinite and go straight to the cast, which keeps them. 1e39 is
    // finite but too large, so it becomes +infinity, and -1e39 becomes -infinity.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX))
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}
}  // namespace

float Store::GetFloat(const std::string& key, float def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::Float ? ToFloat(it->second.f) : def;
}

double Store::GetDouble(const std::string& key, double def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::Float ? it->second.f : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::String ? it->second.s : def;
}

void Store::SetInt(const std::string& key, int32_t v) {
    Write(key, StoreValue::Int(v));
}
void Store::SetFloat(const std::string& key, float v) {
    Write(key, StoreValue::Float(v));
}
void Store::SetDouble(const std::string& key, double v) {
    Write(key, StoreValue::Float(v));
}
void Store::SetString(const std::string& key, const std::string& v) {
    Write(key, StoreValue::String(v));
}

bool Store::HasKey(const std::string& key) const {
    return table_.count(key) != 0;
}

void Store::DeleteKey(const std::string& key) {
    auto it = table_.find(key);
    if (it == table_.end()) return;
    // Before the erase below, which would leave a dead iterator in dirty_.
    std::erase(dirty_, it);
    // Copied while the entry still exists, as the caller's key may refer to the table's own. A key
    // in the table is never in deleted_, so this adds no duplicate.
    deleted_.push_back(key);
    table_.erase(it);
    writtenSinceTry_ = true;
    stamp_ = NextStamp();
}

// Earlier single changes are dropped because the flag covers them; writes made after this are
// applied on top of the emptied store.
void Store::DeleteAll() {
    table_.clear();
    dirty_.clear();
    deleted_.clear();
    deleteAll_ = true;
    writtenSinceTry_ = true;
    stamp_ = NextStamp();
}

void Store::Write(const std::string& key, StoreValue v) {
    auto [it, inserted] = table_.try_emplace(key);
    it->second = std::move(v);
    // A key that comes back after a delete leaves deleted_, or the commit would carry both a
    // delete and a write for it.
    if (inserted) std::erase(deleted_, key);
    // A new key cannot be in dirty_, since DeleteKey took it out, so only rewrites of existing
    // keys pay for the search.
    if (inserted || std::find(dirty_.begin(), dirty_.end(), it) == dirty_.end())
        dirty_.push_back(it);
    writtenSinceTry_ = true;
    stamp_ = NextStamp();
}

// True also when the last try failed and nothing was written since; ask saveFailing() whether
// saving works.
bool Store::CommitIfWritten() {
    return !writtenSinceTry_ || Commit();
}

bool Store::Commit() {
    // Cleared before the try, so a failed commit is not repeated by CommitIfWritten until the next
    // write.
    writtenSinceTry_ = false;
    if (!HasPending()) return true;
    changes_.clear();
    // The changes point into deleted_ and into the table's nodes, so neither may be altered until
    // the backend returns.
    for (const std::string& k : deleted_) changes_.push_back({&k, nullptr});
    for (auto it : dirty_) changes_.push_back({&it->first, &it->second});
    bool ok = backend_->Commit(changes_, deleteAll_);
    // Keep the changes for the next try when the backend could not write them.
    if (ok) {
        dirty_.clear();
        deleted_.clear();
        deleteAll_ = false;
        commitFailure_ = {};
        unsynced_ = true;
    } else {
        commitFailure_ = backend_->LastFailure();
        // commitFailing() looks only at the fault, so a failure reported as None would pass for
        // success.
        if (commitFailure_.fault == SaveFault::None) commitFailure_.fault = SaveFault::WriteError;
    }
    return ok;
}

bool Store::Sync() {
    if (!Commit()) return false;
    // Pause and focus loss often come together: the second has nothing left to sync.
    if (!unsynced_ && syncFailure_.fault == SaveFault::None) return true;
    // On failure unsynced_ stays true, so the next Sync asks the backend again even with nothing
    // new to commit.
    if (!backend_->Sync()) {
        syncFailure_ = backend_->LastFailure();
        if (syncFailure_.fault == SaveFault::None) syncFailure_.fault = SaveFault::WriteError;
        return false;
    }
    unsynced_ = false;
    syncFailure_ = {};
    return true;
}

namespace {
class MemoryBackend final : public StoreBackend {
  public:
    explicit MemoryBackend(StoreTable t) : table_(std::move(t)) {}
    StoreTable Load() override { return table_; }
    bool Commit(const StoreChanges& changes, bool deleteAllFirst) override {
        // Clearing comes first, so that values written after a DeleteAll in the same batch survive
        // it.
        if (deleteAllFirst) table_.clear();
        for (const StoreChange& c : changes) {
            if (c.value)
                table_[*c.key] = *c.value;
            else
                table_.erase(*c.key);
        }
        return true;
    }
    std::string Describe() const override { return "memory"; }

  private:
    StoreTable table_;
};
}  // namespace

std::unique_ptr<StoreBackend> MakeMemoryBackend(StoreTable initial) {
    return std::make_unique<MemoryBackend>(std::move(initial));
}

std::string FormatStoreFloat(double v) {
    // The range test must precede the cast. A double 0.1 changes when narrowed to float and back,
    // so it prints as a double; 0.5 comes back unchanged and prints as a float.
    const bool bIsFloat = !std::isfinite(v) || (std::fabs(v) <= static_cast<double>(FLT_MAX) &&
                                                static_cast<double>(static_cast<float>(v)) == v);
    return bIsFloat ? FormatFloat(ToFloat(v)) : FormatDouble(v);
}

}  // namespace engine
