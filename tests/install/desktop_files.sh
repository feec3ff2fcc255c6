#!/usr/bin/env bash
# The installed launcher, metadata and icons: in the standard folders, at
# the usual sizes, and accepted by the desktop's and software centres' own
# validators.
. "$(dirname "$0")/common.sh"
need desktop-file-validate appstream-util file

install_to "$scratch/p"
share=$scratch/p/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstream-util validate-relax --nonet "$metainfo" || fail "appstream-util rejects $metainfo"
grep -q "^Icon=$id\$" "$desktop" || fail "the launcher does not name the icon $id"
grep -q '^Exec=hatheist$' "$desktop" || fail "the launcher does not run hatheist by name"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "no OARS content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot"
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG"
done
echo "launcher, metadata and icons are valid"
