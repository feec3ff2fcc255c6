#!/usr/bin/env bash
# Lays out the web site from a web build: the page, the game, its content
# packed for the browser's file system, the icons, and the offline service
# worker, whose cache is named after this exact set of files.
#   scripts/web-site.sh <web build folder> <site folder>
# (scripts/build-web.sh runs it; the page sources are in web/.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
site=${2:-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

for f in hatheist.js hatheist.wasm; do
  [ -f "$build/app/$f" ] || { echo "web-site.sh: $build/app/$f is missing: build the web version first" >&2; exit 1; }
done
mkdir -p "$site/icons"
if [ "$(realpath "$site")" != "$(realpath web)" ]; then
  cp web/index.html web/page.js web/manifest.webmanifest "$site/"
fi
cp "$build/app/hatheist.js" "$build/app/hatheist.wasm" "$site/"

# The content, preloaded into /content before the game starts. (Written to
# temporary names first: a half-written package is never served.)
python3 /usr/share/emscripten/tools/file_packager.py "$site/content.data.tmp" --preload content@/content \
  --js-output="$site/content.js.tmp" >/dev/null 2>"$site/content.log" || { cat "$site/content.log" >&2; exit 1; }
rm -f "$site/content.log"
sed -i 's/content\.data\.tmp/content.data/g' "$site/content.js.tmp"
mv "$site/content.data.tmp" "$site/content.data"
mv "$site/content.js.tmp" "$site/content.js"

# The remote configuration the page hands to the game: the site's own file.
# A site that has none yet gets the game's defaults (content/data/ConfigData.json)
# in the remote format, one key whose value is that document; edit it there.
if [ ! -f "$site/remote-config.json" ]; then
  python3 -c 'import json, sys; print(json.dumps({"ConfigData": json.load(open(sys.argv[1]))}, indent=1))' \
    content/data/ConfigData.json >"$site/remote-config.json"
fi

# Home-screen icons: the game's own (packaging/icons, drawn by tools/icongen),
# scaled by librsvg to the sizes phones ask for.
icon=packaging/icons/hicolor/512x512/apps/hatheist.png
{
  printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" height="512">'
  printf '<image width="512" height="512" xlink:href="data:image/png;base64,'
  base64 -w0 "$icon"
  printf '"/></svg>'
} >"$site/icons/icon.svg.tmp"
for size in 180 192; do
  rsvg-convert -w "$size" -h "$size" "$site/icons/icon.svg.tmp" -o "$site/icons/icon-$size.png"
done
rm -f "$site/icons/icon.svg.tmp"
cp "$icon" "$site/icons/icon-512.png"

# The offline list and the build's name (a hash of everything it lists).
files=(./ index.html page.js manifest.webmanifest hatheist.js hatheist.wasm content.js content.data remote-config.json
       icons/icon-180.png icons/icon-192.png icons/icon-512.png)
build_id=$(cd "$site" && cat index.html page.js manifest.webmanifest hatheist.js hatheist.wasm content.js content.data \
           | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "${files[@]}")
list="[${list%, }]"
sed -e "s|@BUILD@|$build_id|" -e "s|@FILES@|$list|" web/sw.js.in >"$site/sw.js"
printf '{"build": "%s"}\n' "$build_id" >"$site/build.json"
echo "web site in $site/ (build $build_id)"
