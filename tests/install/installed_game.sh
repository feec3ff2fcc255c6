#!/usr/bin/env bash
# Installs the game into a scratch prefix, moves the prefix elsewhere, and
# runs the moved game headless to the menu with the source and build trees
# hidden (an empty file system mounted over each, in a namespace of its own):
# nothing it needs may live where it was built.
. "$(dirname "$0")/common.sh"

install_to "$scratch/stage"
cp -a "$scratch/stage" "$scratch/moved"
rm -rf "$scratch/stage"
game=$scratch/moved/bin/hatheist
[ -x "$game" ] || fail "no bin/hatheist in the prefix"
[ -f "$scratch/moved/share/hatheist/content/scenes/Menu.json" ] || fail "no content in share/hatheist/content"

mkdir -p "$scratch/data"
# A clean environment: nothing of ours (HATHEIST_*, XDG_*) may point anywhere.
run=(env -i "HOME=$scratch" "PATH=/usr/bin:/bin" "$game" --headless --frames 240
     --data-dir "$scratch/data" --summary "$scratch/summary.json")
if unshare --user --map-root-user --mount sh -c "mount -t tmpfs probe '$scratch/data'" 2>/dev/null; then
    # The build folder first: it may sit inside the sources.
    HH_HIDE="$build:$src" HH_SRC="$src" unshare --user --map-root-user --mount bash -c '
        set -e
        IFS=: read -ra dirs <<<"$HH_HIDE"
        for d in "${dirs[@]}"; do
            if [ -e "$d" ]; then mount -t tmpfs hidden "$d"; fi
        done
        if [ -e "$HH_SRC/CMakeLists.txt" ]; then echo "the source tree is still visible" >&2; exit 3; fi
        cd /
        exec "$@"' hide "${run[@]}" 2>"$scratch/stderr.log" || {
        cat "$scratch/stderr.log"
        fail "the moved game did not run"
    }
    echo "ran the moved game with $src and $build hidden"
else
    (cd / && "${run[@]}") 2>"$scratch/stderr.log" || { cat "$scratch/stderr.log"; fail "the moved game did not run"; }
    echo "note: no user namespaces here, so the trees stayed visible; ran the moved copy from /"
fi
grep -q '"active_scene": "Menu"' "$scratch/summary.json" || { cat "$scratch/summary.json" "$scratch/stderr.log"; fail "the game did not reach the menu"; }
grep -q '"errors": 0,' "$scratch/summary.json" || { cat "$scratch/stderr.log"; fail "the game logged errors"; }
if grep -q '\[error\]' "$scratch/stderr.log"; then cat "$scratch/stderr.log"; fail "error lines on standard error"; fi
echo "the installed game reached the menu"
