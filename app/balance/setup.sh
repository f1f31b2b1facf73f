#!/usr/bin/env bash
# Installs the plotting library the balance report embeds (chart.js, exactly as
# app/balance/package-lock.json pins it) into build/balance-node, outside the source tree.
# A no-op when that version is there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
node_dir=$root/build/balance-node
want=$(sed -n 's/.*"chart.js": *"\([^"]*\)".*/\1/p' "$here/package.json" | head -1)
have=$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' \
    "$node_dir/node_modules/chart.js/package.json" 2>/dev/null | head -1 || true)
[ "$have" = "$want" ] && exit 0
if ! command -v npm >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "balance: installing npm" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q npm >&2 ||
        { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
          "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q npm >&2; }
fi
mkdir -p "$node_dir"
cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
(cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) >&2
