#!/usr/bin/env bash
# Fails, naming each line, when the engine, the game or a front end calls a C library
# transcendental (sin, atan2f, std::pow, ...): those differ by an ulp between libraries, and the
# same game must give the same bits on every platform. engine/core/float_math.h has the engine's
# own. Usage: libm_calls.sh [ROOT] (the repository by default).
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2

# Allowed, each for its reason:
#   engine/audio/synth.cpp        synthesises the sound samples in double; only ever heard
#   engine/render/gl/shaders.cpp  GLSL in strings, run by the GPU
allowed='^(engine/audio/synth\.cpp|engine/render/gl/shaders\.cpp)$'

names='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|tgamma|lgamma'
status=0
while IFS= read -r file; do
    [[ $file =~ $allowed ]] && continue
    # Comments and string literals left out; then std::sin( and ::sin(, C's sinf( and sinl(,
    # and a plain sin( where a call stands (after an operator, a bracket, a comma or return:
    # `Log log(out)` declares a variable, `shape->sin(` calls a member).
    found=$(perl -ne '
        s{//.*$}{}; s{"(?:\\.|[^"\\])*"}{""}g;
        print "$ARGV:$.: $_" if
            /(?:std)?::\s*(?:'"$names"')[fl]?\s*\(/ ||
            /(?<![\w.>:])(?:'"$names"')[fl]\s*\(/ ||
            /(?:(?<!-)>|[-+*\/%(,=?:!<&|{\[]|\breturn)\s*(?:'"$names"')\s*\(/;
        close ARGV if eof;' "$file")
    if [ -n "$found" ]; then
        echo "$found"
        status=1
    fi
done < <(find $(ls -d engine game app 2>/dev/null) \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sort)
if [ $status -eq 0 ]; then
    echo "libm calls: none in engine/, game/ or app/ outside the allowed files"
else
    echo "use engine::Sin, Cos, Tan, Asin, Acos, Atan, Atan2, Exp, Exp2 or Pow" \
         "(engine/core/float_math.h) instead"
fi
exit $status
