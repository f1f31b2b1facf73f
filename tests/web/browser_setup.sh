# Sourced with `root` (the repository) set: installs the Debian packages named, Debian's
# chromium and the pinned playwright-core when missing (node_dir is their folder).
web_tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "web_tests: installing ${missing[*]}" >&2
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
    fi
}
apt_install chromium "${browser_packages[@]}"
command -v npm >/dev/null || apt_install npm

# playwright-core, exactly as the lock file pins it, outside the source tree.
node_dir=$root/build/web-node
want=$(sed -n 's/.*"playwright-core": *"\([^"]*\)".*/\1/p' "$web_tests_dir/package.json" | head -1)
have=$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' \
    "$node_dir/node_modules/playwright-core/package.json" 2>/dev/null | head -1 || true)
if [ "$have" != "$want" ]; then
    mkdir -p "$node_dir"
    cp "$web_tests_dir/package.json" "$web_tests_dir/package-lock.json" "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi

