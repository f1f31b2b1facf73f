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

browser_packages=()
source "$here/browser_setup.sh"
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
