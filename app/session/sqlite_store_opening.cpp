// The SQLite half of store_opening.h, apart so the page (no SQLite) builds without it.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/session/play_options.h"
#include "app/session/store_opening.h"

namespace session {

std::string DefaultStorePath() {
    // An empty value fails the '/' test just as a relative one does, so both fall through to the
    // home folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base-directory convention says.
    if (xdg && *xdg == '/') return std::string(xdg) + "/voltrun/store.db";
    // Stays empty when neither source below names a folder; the path returned is then relative to
    // the working directory.
    std::string home;
    // An empty HOME counts as unset, so the user's passwd entry is asked next.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return (home.empty() ? std::string() : home + "/") + ".local/share/voltrun/store.db";
}

OpenedStore OpenPlayStore(const PlayOptions& options) {
    OpenedStore store;
    if (options.memoryStore) {
        store.backend = engine::MakeMemoryBackend();
        return store;
    }
    const std::string path = options.storePath.empty() ? DefaultStorePath() : options.storePath;
    // With MoveAside, damage alone does not fail the open: it succeeds on a fresh file, and
    // movedTo tells where the old one went.
    engine::SqliteOpenResult opened =
        engine::OpenSqliteStore(path, engine::DamagedStore::MoveAside);
    if (!opened) {
        // The backend stays null here, which is how a caller tells refusal from a store opened
        // with warnings.
        store.error = "cannot use the store " + path + ": " + opened.error();
        store.inUse = opened.inUse;
        return store;
    }
    if (!opened.movedTo.empty())
        store.warnings.push_back("the store " + path + " was damaged (" + opened.damage +
                                 "); moved it to " + opened.movedTo + " and started a fresh store");
    store.backend = std::move(opened.backend);
    return store;
}

}  // namespace session
