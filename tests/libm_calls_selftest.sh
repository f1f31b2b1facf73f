#!/usr/bin/env bash
# tests/libm_calls.sh on a fixture: it must flag exactly the fixture's lines that end in
# "flagged" (calls in every spelling) and none of the others (comments, strings, declarations,
# members, the engine's own functions).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fixture="$here/data/libm_calls"
want=$(grep -n 'flagged$' "$fixture/engine/calls.inc" | cut -d: -f1 | sed 's|^|engine/calls.inc:|')
got=$("$here/libm_calls.sh" "$fixture" | grep -o '^engine/calls.inc:[0-9]*')
"$here/libm_calls.sh" "$fixture" >/dev/null && { echo "libm_calls.sh passed a tree with calls"; exit 1; }
if [ "$got" != "$want" ]; then
    echo "libm_calls.sh flagged:"; echo "$got"; echo "but should flag:"; echo "$want"
    exit 1
fi
echo "libm_calls.sh flags the fixture's $(echo "$want" | wc -l) calls and nothing else"
