#!/usr/bin/env bash
# Builds the browser version into build-web/site: the libraries (deps.sh, cached outside the
# clone), the art painted by the desktop's painters (bolubo-web-atlas of the desktop build), the
# font cut to the game's texts, the program and the sound worker, the page, manifest and service
# worker. Usage: build.sh [--settings FILE]  (FILE: deployment settings shipped as settings.toml)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=${BOLUBO_WEB_JOBS:-4}
# Debian's node finds emscripten's JavaScript tools there; another node on the PATH may not.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
settings=""
[[ "${1:-}" == --settings ]] && settings=$2

prefix=$("$root/scripts/web/deps.sh" -j"$jobs" | tail -1)
native=${BOLUBO_NATIVE_BUILD:-$root/build}
out=${BOLUBO_WEB_BUILD:-$root/build-web}
mkdir -p "$native" "$out"

# The art: the desktop's painters, run once per build of the painters.
if [[ ! -f $native/build.ninja ]]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$native/configure.log" 2>&1 ||
        { cat "$native/configure.log"; exit 1; }
fi
ninja -C "$native" -j "$jobs" bolubo-web-atlas > "$out/atlas-build.log" 2>&1 || { tail -40 "$out/atlas-build.log"; exit 1; }
assets=$out/assets
pages=$out/pages
rm -rf "$assets" "$pages"
mkdir -p "$assets" "$pages"
"$native/src/platform/bolubo-web-atlas" "$pages" > "$out/atlas.log"
mv "$pages/atlas.txt" "$pages/share.png" "$assets/"
/usr/bin/python3 "$root/scripts/web/subset_font.py" /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$root/src" \
    "$assets/font.ttf" > "$out/font.log"

# The program.
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOLUBO_WEB_PREFIX="$prefix" \
    -DBOLUBO_WEB_ASSETS="$assets" -DBOLUBO_TESTS=OFF -DBOLUBO_WINDOW=OFF > "$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
# The preloaded assets are packed when the program is linked: a new atlas needs a new link.
rm -f "$out/src/app/bolubo.js"
ninja -C "$out" -j "$jobs" bolubo bolubo_synth_worker > "$out/build.log" 2>&1 || { grep -B2 -A12 -m3 "error\|FAILED" "$out/build.log"; exit 1; }

# The site: everything a static host serves.
site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp "$root"/web/index.html "$root"/web/boot.js "$root"/web/atlas_decoder.js "$root"/web/manifest.webmanifest "$site/"
cp "$out"/src/app/bolubo.js "$out"/src/app/bolubo.wasm "$out"/src/app/bolubo.data "$out"/src/platform/synth.js \
    "$out"/src/platform/synth.wasm "$site/"
# The pages travel as lossless WebP (a third smaller than the PNGs; the browser decodes them),
# the icons as PNG.
cp "$pages"/icon-*.png "$site/"
for page in "$pages"/atlas-*.png; do
    cwebp -quiet -lossless -z 6 -exact "$page" -o "$site/$(basename "$page" .png).webp"
done
page_count=$(ls "$pages"/atlas-*.png | wc -l)
first=$(awk 'NR > 1 && ($6 == "splash_logo" || $6 == "title_logo" || $6 == "backdrop_stage_1" || $6 == "button" || $6 == "button_secondary" || $6 == "ad_banner") { if ($1 + 1 > m) m = $1 + 1 } END { print m }' "$assets/atlas.txt")
echo "{\"pages\": $page_count, \"first\": $first, \"type\": \"webp\"}" > "$site/atlas.json"
[[ -n $settings ]] && cp "$settings" "$site/settings.toml"
files=$(cd "$site" && ls | grep -v '^sw.js$' | sort)
build=$(cd "$site" && cat $files | sha256sum | cut -c1-16)
list=$(printf '%s\n' "$files" | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@BUILD@/$build/" -e "s/@FILES@/[$list]/" "$root/web/sw.js" > "$site/sw.js"
echo "$site"
