#!/usr/bin/env bash
# The balance report page in chromium, as ctest runs it (balance_report_page): a small real
# run, and one beside a second tuning (--vs), both pages checked by balance_report_test.js.
# Installs Debian's chromium, the pinned playwright-core and chart.js when missing.
# VOLTRUN names the voltrun to run (ctest gives it; else build/dev's or build/release's).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
voltrun=${VOLTRUN:-}
for candidate in "$root/build/dev/voltrun" "$root/build/release/voltrun"; do
    [ -n "$voltrun" ] || { [ -x "$candidate" ] && voltrun=$candidate; }
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_install() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$1" >&2 ||
        { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
          "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$1" >&2; }
}
apt_install chromium
command -v npm >/dev/null || apt_install npm
# playwright-core as the page test pins it, in the page test's folder.
node_dir=$root/build/web-node
want=$(sed -n 's/.*"playwright-core": *"\([^"]*\)".*/\1/p' "$here/package.json" | head -1)
have=$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' \
    "$node_dir/node_modules/playwright-core/package.json" 2>/dev/null | head -1 || true)
if [ "$have" != "$want" ]; then
    mkdir -p "$node_dir"
    cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
"$root/app/balance/setup.sh"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$voltrun" balance --players 3 --levels 2 --jobs 3 --out "$out/one" >/dev/null
# A real --vs run: the same players with a podium that pays twice as much, its page then
# written again from its levels.csv alone.
printf '{"levelMetaData": {"nMoneyEarningForReachingToPodium": 10000}}\n' > "$out/richer.json"
"$voltrun" balance --players 3 --levels 2 --jobs 3 --vs "$out/richer.json" --out "$out/vs" >/dev/null
"$voltrun" balance --replot "$out/vs" >/dev/null

export NODE_PATH=$node_dir/node_modules
shots=${BALANCE_REPORT_SHOTS:-}
node "$here/balance_report_test.js" --page "$out/one/report.html" --tunings shipped ${shots:+--out "$shots/one"}
node "$here/balance_report_test.js" --page "$out/vs/report.html" --tunings shipped,richer.json ${shots:+--out "$shots/vs"}
