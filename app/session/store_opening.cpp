/*
 * Opens the page's snapshot and turns every outcome into a backend with at most one warning. A
 * failed open falls back to memory, and a repaired one keeps its backend; `error` stays empty
 * either way, so the trouble is told only in `warnings`.
 */
#include "app/session/store_opening.h"

#include <utility>

#include "engine/store/snapshot_store.h"

namespace session {

OpenedStore OpenPageStore(const std::string& path, std::function<void()> onWritten) {
    OpenedStore store;
    engine::SnapshotOpenResult opened =
        engine::OpenSnapshotStore(path, engine::SnapshotOptions{std::move(onWritten)});
    if (!opened) {
        // Still playable; only the progress is not kept.
        store.warnings.push_back("cannot use the saved progress (" + opened.error() +
                                 "); this session is not kept");
        store.backend = engine::MakeMemoryBackend();
        return store;
    }
    // Damage is tested first because restoredFrom may be set along with it; restoredFrom alone
    // means a save that was cut off.
    if (!opened.damage.empty())
        store.warnings.push_back(
            "the saved progress was damaged (" + opened.damage + ")" +
            (opened.restoredFrom.empty() ? "; started afresh" : "; restored the one before it"));
    else if (!opened.restoredFrom.empty())
        store.warnings.push_back("the last save was cut off; restored the one before it");
    store.backend = std::move(opened.backend);
    return store;
}

}  // namespace session
