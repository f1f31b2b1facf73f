#pragma once
// Opening the store a session plays on. What went wrong comes back as words for one
// "voltrun: " line each, which every front end prints the same way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace session {

struct PlayOptions;

struct OpenedStore {
    std::unique_ptr<engine::StoreBackend> backend;  // null: none can be used (error says why)
    std::string error;
    bool inUse = false;                 // refused: another game holds it
    std::vector<std::string> warnings;  // opened, but something had to be repaired
};

// `voltrun play`'s: in memory, or the SQLite file (--store, else the default), a damaged file
// moved aside for a fresh store. Not in the page, which has no SQLite.
OpenedStore OpenPlayStore(const PlayOptions& options);

// $XDG_DATA_HOME/voltrun/store.db, else $HOME/.local/share/voltrun/store.db.
std::string DefaultStorePath();

// The page's snapshot at path; onWritten runs after each write of it. Never without a backend:
// a folder that cannot be used plays on in memory, unkept, and says so.
OpenedStore OpenPageStore(const std::string& path, std::function<void()> onWritten);

}  // namespace session
