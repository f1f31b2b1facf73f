# Sourced by run.sh and bench/web.sh with `root` (the repository) and `build` (the web build)
# set: installs what the page needs, chromium and the pinned playwright-core (browser_setup.sh)
# when missing, and brings the web preset's build up to date.
web_tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
browser_packages=(emscripten libstb-dev fonts-dejavu-core nlohmann-json3-dev python3)
source "$web_tests_dir/browser_setup.sh"

# The page itself (a no-op when it is up to date).
if [ "$build" = "$root/build/web" ]; then
    (cd "$root" && { [ -f build/web/build.ninja ] || cmake --preset web >&2; } && cmake --build --preset web >&2)
fi
[ -f "$build/voltrun.html" ] || { echo "web_tests: no page at $build/voltrun.html" >&2; exit 1; }

