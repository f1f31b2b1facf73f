#include "engine/store/store.h"

#include "engine/core/assert.h"

namespace engine {

Store::Store(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    ENGINE_ASSERT(backend_, "Store needs a backend (MakeMemoryBackend or OpenSqliteStore)");
    table_ = backend_->Load();
}

Store::~Store() { Commit(); }

int32_t Store::GetInt(const std::string& key, int32_t def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::Int ? it->second.i : def;
}

float Store::GetFloat(const std::string& key, float def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::Float ? it->second.f : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == StoreType::String ? it->second.s : def;
}

void Store::SetInt(const std::string& key, int32_t v) { Write(key, StoreValue::Int(v)); }
void Store::SetFloat(const std::string& key, float v) { Write(key, StoreValue::Float(v)); }
void Store::SetString(const std::string& key, const std::string& v) {
    Write(key, StoreValue::String(v));
}

bool Store::HasKey(const std::string& key) const { return table_.count(key) != 0; }

void Store::DeleteKey(const std::string& key) {
    if (table_.erase(key)) pending_.emplace_back(key, std::nullopt);
}

void Store::DeleteAll() {
    table_.clear();
    pending_.clear();
    deleteAll_ = true;
}

void Store::Write(const std::string& key, std::optional<StoreValue> v) {
    table_[key] = *v;
    pending_.emplace_back(key, std::move(v));
}

bool Store::Commit() {
    if (!HasPending()) return true;
    bool ok = backend_->Commit(pending_, deleteAll_);
    // Keep the changes for the next try when the backend could not write them.
    if (ok) {
        pending_.clear();
        deleteAll_ = false;
    }
    return ok;
}

namespace {
class MemoryBackend final : public StoreBackend {
public:
    explicit MemoryBackend(StoreTable t) : table_(std::move(t)) {}
    StoreTable Load() override { return table_; }
    bool Commit(const StoreChanges& changes, bool deleteAllFirst) override {
        if (deleteAllFirst) table_.clear();
        for (const auto& [k, v] : changes) {
            if (v)
                table_[k] = *v;
            else
                table_.erase(k);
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

}  // namespace engine
