// `voltrun play`'s store in the command line built for node (no SQLite there): in memory, or
// the page's snapshot format on a file of the host (NODERAWFS). The native half is
// app/session/sqlite_store_opening.cpp.
#include "app/session/play_options.h"
#include "app/session/store_opening.h"
#include "engine/store/snapshot_store.h"

namespace session {

std::string DefaultStorePath() {
    return {};  // none: a run here names its store
}

OpenedStore OpenPlayStore(const PlayOptions& options) {
    OpenedStore store;
    if (options.memoryStore) {
        store.backend = engine::MakeMemoryBackend();
        return store;
    }
    if (options.storePath.empty()) {
        store.error = "this build has no default store: give --store FILE or --memory-store";
        return store;
    }
    engine::SnapshotOpenResult opened = engine::OpenSnapshotStore(options.storePath);
    if (!opened) {
        store.error = "cannot use the store " + options.storePath + ": " + opened.error();
        return store;
    }
    if (!opened.damage.empty())
        store.warnings.push_back("the store " + options.storePath + " was damaged (" +
                                 opened.damage + ")" +
                                 (opened.restoredFrom.empty() ? "; started a fresh store"
                                                              : "; restored the one before it"));
    store.backend = std::move(opened.backend);
    return store;
}

}  // namespace session
