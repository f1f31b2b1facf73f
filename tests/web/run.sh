#!/usr/bin/env bash
# The page test, as ctest runs it (web_tests): installs Debian's chromium and the pinned
# playwright-core when missing, brings the web build up to date, then drives the page.
#   tests/web/run.sh [WEB_BUILD_DIR]     (default: build/web, the web preset's)
# VOLTRUN_NATIVE names the native voltrun whose log the page's bot run must match.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/web}

source "$here/setup.sh"

export NODE_PATH=$node_dir/node_modules
# The native build the page's bot run is compared with: ctest names it, else the dev or
# release one that is there.
native=${VOLTRUN_NATIVE:-}
for candidate in "$root/build/dev/voltrun" "$root/build/release/voltrun"; do
    [ -n "$native" ] || { [ -x "$candidate" ] && native=$candidate; }
done
exec node "$here/page_test.js" --build "$build" --out "$build/test-out" ${native:+--native "$native"}
