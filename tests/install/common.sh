# Shared by the install tests: arguments, a scratch folder removed on exit,
# and an install of the build into a prefix inside it.
#   <build dir> <source dir> <app id>
set -euo pipefail
build=$(cd "$1" && pwd -P)
src=$(cd "$2" && pwd -P)
id=$3
scratch=$(mktemp -d /tmp/hh-install.XXXXXX)
# Installing rewrites the build's install_manifest.txt; a developer's own
# install record is put back as it was.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/manifest.saved"
restore() {
    if [ -f "$scratch/manifest.saved" ]; then cp -p "$scratch/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$scratch"
}
trap restore EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}
# install_to <prefix>
install_to() {
    cmake --install "$build" --prefix "$1" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install failed"; }
}
