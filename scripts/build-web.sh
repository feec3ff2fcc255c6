#!/usr/bin/env bash
# Builds the browser version of the game into web/ (a static site: the page,
# the game as WebAssembly, its preloaded content, a web app manifest with
# icons and a service worker for offline play), plus build-web/node/, the same
# game for node with the real file system, which the web tests run headless.
#
# Debian's emscripten compiles everything. SDL2, Bullet, Ogg, Theora,
# libmd's SHA-256 and glibc's float maths are built for WebAssembly from
# Debian's own source packages, once, into a cache outside the clone keyed by
# their versions (HATHEIST_WEB_CACHE, default ~/.cache/hatheist-web); later
# builds only build the game.
#
#   scripts/build-web.sh            libraries (if not cached), game, site
#   HATHEIST_WEB_JOBS=2 scripts/build-web.sh   parallel jobs (default: cores, at most 8)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# emcc runs its own JavaScript tools under node, with Debian's modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

jobs=${HATHEIST_WEB_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
log() { echo "== build-web: $*"; }
trap 'echo "build-web: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
seconds() { date +%s; }
started=$(seconds)

# --- packages -------------------------------------------------------------
bash scripts/install-deps.sh --web

# --- versions and the library cache --------------------------------------
version_of() { dpkg-query -W -f='${Version}' "$1"; }
emver=$(version_of emscripten)
sdlver=$(version_of libsdl2-dev)
bulletver=$(version_of libbullet-dev)
libcver=$(version_of libc6)
oggver=$(version_of libogg-dev)
theoraver=$(version_of libtheora-dev)
mdver=$(version_of libmd0)
# Bump when the recipe below changes what ends up in the prefix.
recipe=3
key="emscripten-${emver}_sdl2-${sdlver}_bullet-${bulletver}_glibc-${libcver}_ogg-${oggver}_theora-${theoraver}_md-${mdver}_r${recipe}"
cache_root=${HATHEIST_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hatheist-web}
prefix=$cache_root/$key/prefix

# Debian's source packages, through an apt state of our own (a deb-src entry
# for bookworm main), so the system's apt configuration is left as it is.
fetch_sources() {
  local dest=$1
  local apt=$cache_root/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dest"
  cat >"$apt/sources.list" <<'EOF2'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF2
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o APT::Sandbox::User="$(id -un)" -q)
  apt-get "${opts[@]}" update >/dev/null
  (cd "$dest" && apt-get "${opts[@]}" source "libsdl2=$sdlver" "bullet=$bulletver" "libogg=$oggver" \
     "libtheora=$theoraver" "libmd=$mdver" >/dev/null)
  # Of glibc only the float maths is wanted: the archive, not its extraction.
  (cd "$dest" && apt-get "${opts[@]}" source --download-only "glibc=$libcver" >/dev/null)
}

build_sdl2() {
  local src=$1 build=$2
  # Static, no tests, no threads (the game runs on the page's main thread).
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_TESTS=OFF -DSDL_THREADS=OFF >"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
}

build_bullet() {
  # Only what the game uses: dynamics, collision and the maths, as static
  # libraries compiled straight from the sources (its own build brings in
  # the demos, extras and their dependencies).
  local src=$1 build=$2
  mkdir -p "$build" "$prefix/lib" "$prefix/include/bullet"
  local lib
  for lib in LinearMath BulletCollision BulletDynamics; do
    (cd "$src/src" && find "$lib" -name '*.cpp' | sort) >"$build/$lib.list"
    (cd "$src/src" && xargs -P "$jobs" -I{} sh -c \
      'mkdir -p "$0/$(dirname "{}")" && em++ -O2 -DNDEBUG -I. -c "{}" -o "$0/{}.o"' "$build" \
      <"$build/$lib.list")
    (cd "$build" && sed 's/$/.o/' "$lib.list" | xargs emar rcs "$prefix/lib/lib$lib.a")
  done
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  mkdir -p "$prefix/lib/pkgconfig"
  # Our own .pc: Debian's also adds -I/usr/include, which must never reach emcc.
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
prefix=$prefix
Name: bullet
Description: Bullet physics (dynamics, collision, maths) for WebAssembly
Version: ${bulletver%%+*}
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet
EOF
}

build_float_math() {
  # glibc's float functions, the same that the native game calls, compiled
  # for the web in place of emscripten's: the browser then computes every
  # pose bit for bit as the desktop does (cmake/web-libm/math_private.h).
  local tarball=$1 build=$2
  local dir=sysdeps/ieee754/flt-32
  local files=(s_sinf.c s_cosf.c s_sincosf.c s_sincosf_data.c s_tanf.c k_tanf.c e_acosf.c e_asinf.c
               e_atan2f.c s_atanf.c e_log10f.c s_cbrtf.c e_hypotf.c math_errf.c
               math_config.h s_sincosf.h sincosf_poly.h)
  mkdir -p "$build"
  local top  # glibc_2.36.orig.tar.xz holds glibc-2.36/
  top=$(basename "$tarball" .orig.tar.xz | tr _ -)
  tar -xJf "$tarball" -C "$build" "${files[@]/#/$top/$dir/}"
  local src=$build/$top/$dir objs=() f
  for f in "${files[@]}"; do
    case $f in *.c) ;; *) continue ;; esac
    emcc -O2 -ffp-contract=off -std=gnu11 -w -I"$root/cmake/web-libm" -include math_private.h -I"$src" \
      -c "$src/$f" -o "$build/${f%.c}.o"
    objs+=("$build/${f%.c}.o")
  done
  emar rcs "$prefix/lib/libglibc-float-math.a" "${objs[@]}"
}

build_services_libraries() {
  # What the services' stand-ins use: Ogg and the Theora decoder (the
  # cross-promotion video), compiled straight from their sources (their
  # configure scripts only find out what this fixed target already is), and
  # libmd's SHA-256 (asset bundles; cmake/web-compat/openssl/evp.h).
  local ogg=$1 theora=$2 md=$3 build=$4 f
  mkdir -p "$build" "$prefix/include/ogg" "$prefix/include/theora" "$prefix/include/libmd" "$prefix/lib/pkgconfig"
  cp "$ogg/include/ogg/ogg.h" "$ogg/include/ogg/os_types.h" "$prefix/include/ogg/"
  cat >"$prefix/include/ogg/config_types.h" <<'EOF2'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
EOF2
  for f in bitwise framing; do
    emcc -O2 -I"$prefix/include" -c "$ogg/src/$f.c" -o "$build/ogg_$f.o"
  done
  emar rcs "$prefix/lib/libogg.a" "$build"/ogg_*.o
  cp "$theora"/include/theora/*.h "$prefix/include/theora/"
  # The decoder's sources as its Makefile.am lists them, without the x86 parts.
  for f in apiwrapper bitpack decapiwrapper decinfo decode dequant fragment huffdec idct info internal quant state; do
    emcc -O2 -w -I"$prefix/include" -c "$theora/lib/$f.c" -o "$build/theora_$f.o"
  done
  emar rcs "$prefix/lib/libtheoradec.a" "$build"/theora_*.o
  : >"$build/config.h"
  emcc -O2 -w -I"$build" -I"$md/include" -c "$md/src/sha2.c" -o "$build/md_sha2.o"
  emar rcs "$prefix/lib/libmd.a" "$build/md_sha2.o"
  cp "$md/include/sha2.h" "$prefix/include/libmd/"
  cat >"$prefix/lib/pkgconfig/ogg.pc" <<EOF2
prefix=$prefix
Name: ogg
Description: Ogg for WebAssembly
Version: ${oggver%%-*}
Libs: -L\${prefix}/lib -logg
Cflags: -I\${prefix}/include
EOF2
  cat >"$prefix/lib/pkgconfig/theoradec.pc" <<EOF2
prefix=$prefix
Name: theoradec
Description: Theora video decoder for WebAssembly
Version: ${theoraver%%+*}
Requires: ogg
Libs: -L\${prefix}/lib -ltheoradec
Cflags: -I\${prefix}/include
EOF2
}

copy_header_libraries() {
  # Header-only libraries come from the system's packages, as the native build uses them.
  mkdir -p "$prefix/include"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/stb "$prefix/include/"
  # stb's implementations for the web (Debian's libstb is native).
  local build=$1
  mkdir -p "$build"
  cat >"$build/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>
EOF
  emcc -O2 -DNDEBUG -I"$prefix/include" -c "$build/stb.c" -o "$build/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$build/stb.o"
}

if [ ! -f "$cache_root/$key/done" ]; then
  lib_started=$(seconds)
  log "building the web libraries into $cache_root/$key (once)"
  work=$cache_root/$key/work
  rm -rf "$cache_root/$key"
  mkdir -p "$work"
  fetch_sources "$work/src"
  sdlsrc=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  bulletsrc=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-*' | head -1)
  build_sdl2 "$sdlsrc" "$work/sdl2"
  build_bullet "$bulletsrc" "$work/bullet"
  build_float_math "$(find "$work/src" -maxdepth 1 -name 'glibc_*.orig.tar.xz' | head -1)" "$work/glibc"
  build_services_libraries "$(find "$work/src" -maxdepth 1 -type d -name 'libogg-*' | head -1)" \
    "$(find "$work/src" -maxdepth 1 -type d -name 'libtheora-*' | head -1)" \
    "$(find "$work/src" -maxdepth 1 -type d -name 'libmd-*' | head -1)" "$work/services"
  copy_header_libraries "$work/stb"
  rm -rf "$work"
  touch "$cache_root/$key/done"
  log "web libraries built in $(($(seconds) - lib_started)) s"
fi

# --- the game -------------------------------------------------------------
game_started=$(seconds)
mkdir -p build-web
# The test programs are configured too (node runs them: scripts/test-web.sh
# builds the ones it runs); only the game is built here.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DHATHEIST_WEB_PREFIX="$prefix" \
  -DHATHEIST_BUILD_TESTS=ON -DHATHEIST_BUILD_BENCH=OFF \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
  >"$root/build-web/configure.log" 2>&1 || { tail -40 "$root/build-web/configure.log"; exit 1; }
cmake --build build-web -j"$jobs" --target hatheist hatheist-node
log "game built in $(($(seconds) - game_started)) s"

# --- the site -------------------------------------------------------------
bash scripts/web-site.sh build-web web
log "done in $(($(seconds) - started)) s: web/ (serve it: python3 -m http.server -d web 8000)"
