#!/usr/bin/env bash
# Fails, naming each line, when a layer includes one above it: engine/ nothing of game/ or
# app/, game/ nothing of app/.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
check() {
    local layer=$1 above=$2 found
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($above)/" "$layer" \
                --include='*.h' --include='*.cpp' --include='*.inc')
    if [ -n "$found" ]; then
        echo "$layer/ includes from a layer above it:"
        echo "$found"
        status=1
    fi
}
check engine 'game|app'
check game 'app'
[ $status -eq 0 ] && echo "layer includes: engine/ and game/ include nothing from above"
exit $status
