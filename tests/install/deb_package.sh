#!/usr/bin/env bash
# cpack -G DEB on the finished build: the package holds the game, all of its
# content, the launcher, metadata and icons under /usr, nothing of the build
# (tests, tools, benchmarks), and depends on the libraries the game links.
. "$(dirname "$0")/common.sh"
need cpack dpkg-deb dpkg-shlibdeps file

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files"

for f in /usr/bin/hatheist /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml; do
    grep -qx "$f" "$scratch/files" || fail "the package lacks $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" "$scratch/files" || fail "no ${size}px icon"
done
# Every content file, and nothing else under the content folder.
(cd "$src/content" && find . -type f | sed 's|^\./|/usr/share/hatheist/content/|' | sort) >"$scratch/want"
grep '^/usr/share/hatheist/content/.*[^/]$' "$scratch/files" | sort >"$scratch/have"
diff "$scratch/want" "$scratch/have" >"$scratch/content.diff" || { cat "$scratch/content.diff"; fail "the package's content differs from content/"; }
if grep -v '^/usr/' "$scratch/files" | grep -qv '^/$'; then fail "files outside /usr"; fi
if grep -E '_tests$|/bench_|sfxgen|uigen|icongen' "$scratch/files"; then fail "build-only programs in the package"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libbullet libstb0 libstdc++6 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
if grep -Eq 'gtest|benchmark|vorbis|cli11|-dev' <<<"$depends"; then fail "Depends names a build-only package"; fi
# The packaged program is stripped: debugging data stays in the build.
dpkg-deb -x "$deb" "$scratch/root"
file "$scratch/root/usr/bin/hatheist" | grep -q ', stripped' || fail "the packaged program is not stripped"
echo "package $(basename "$deb"): $(wc -l <"$scratch/files") entries"
