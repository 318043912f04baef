#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with Debian's emscripten,
# into a cache outside the repository: ${BOLUBO_WEB_CACHE:-~/.cache/bolubo-web}/<emcc version>/.
# Each library is keyed by its source version, so a second run reuses what is built.
# Prints the cache's install prefix on its last line. Usage: deps.sh [-jN]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=${BOLUBO_WEB_JOBS:-4}
[[ "${1:-}" == -j* ]] && jobs=${1#-j}

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt_quiet() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

command -v emcc > /dev/null || apt_quiet install -y -qq --no-install-recommends emscripten
emversion=$(emcc -dumpversion)
cache=${BOLUBO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bolubo-web}/emcc-$emversion
prefix=$cache/prefix
mkdir -p "$cache/src" "$cache/build" "$prefix/lib" "$prefix/include"

# The source stanza beside the binary one: same archive, suites, components and key.
source_stanza() {
    local list=/etc/apt/sources.list.d/debian.sources
    apt-cache showsrc libsdl2 2> /dev/null | grep -q '^Package:' && return 0
    [[ -f $list ]] || { echo "deps: no $list to add a deb-src entry beside" >&2; exit 1; }
    local src=/etc/apt/sources.list.d/bolubo-web-src.sources
    sed -n '/^Types:/,$p' "$list" | sed 's/^Types:.*/Types: deb-src/' | "${sudo[@]}" tee "$src" > /dev/null
    apt_quiet update -qq
}

# The versions apt offers for a source package, newest first.
source_versions() {
    apt-cache showsrc "$1" | awk '/^Package: /{p=$2} /^Version: /{if (p=="'"$1"'") print $2}' | sort -Vru
}

# fetch NAME: unpacks Debian's source into $cache/src/NAME-VERSION once, trying the newest
# version first (a mirror may list one it does not hold yet); prints "VERSION FOLDER".
fetch() {
    local name=$1 version dir
    for version in $(source_versions "$name"); do
        dir=$cache/src/$name-$version
        if [[ ! -f $dir/.unpacked ]]; then
            rm -rf "$dir" "$cache/src/dl-$name"
            mkdir -p "$cache/src/dl-$name"
            if ! (cd "$cache/src/dl-$name" && apt-get source --download-only "$name=$version" > /dev/null 2>&1 &&
                dpkg-source --no-check -x ./*.dsc "$dir" > /dev/null); then
                echo "deps: the archive does not hold $name $version; trying an older one" >&2
                rm -rf "$cache/src/dl-$name" "$dir"
                continue
            fi
            rm -rf "$cache/src/dl-$name"
            touch "$dir/.unpacked"
        fi
        echo "$version $dir"
        return 0
    done
    echo "deps: cannot fetch any source of $name" >&2
    exit 1
}

# built NAME VERSION: whether that build is already installed in the prefix.
built() { [[ -f $prefix/.built-$1-$2 ]]; }
mark() { rm -f "$prefix"/.built-"$1"-*; touch "$prefix/.built-$1-$2"; }

cmake_lib() {  # cmake_lib NAME SOURCE_DIR [cmake options...]
    local name=$1 srcdir=$2
    shift 2
    local out=$cache/build/$name
    rm -rf "$out"
    emcmake cmake -S "$srcdir" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$out.log" 2>&1 &&
        ninja -C "$out" -j "$jobs" >> "$out.log" 2>&1 && ninja -C "$out" install >> "$out.log" 2>&1 ||
        { tail -40 "$out.log" >&2; echo "deps: building $name failed (log: $out.log)" >&2; exit 1; }
}

step() {  # step NAME BUILDER: fetches NAME and runs BUILDER SOURCE_DIR unless a version of it is built
    local name=$1 builder=$2 version dir started
    for version in $(source_versions "$name"); do
        built "$name" "$version" && return 0
    done
    read -r version dir < <(fetch "$name")
    [[ -n $dir ]] || exit 1
    started=$SECONDS
    echo "deps: building $name $version" >&2
    "$builder" "$dir"
    mark "$name" "$version"
    echo "deps: $name took $((SECONDS - started)) s" >&2
}

build_sdl2() {
    cmake_lib sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_box2d() {
    cmake_lib box2d "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
}
build_freetype() {
    cmake_lib freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_sdl2_ttf() {
    cmake_lib sdl2_ttf "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
# The game's sound is synthesised 16-bit PCM: the mixer needs none of its decoders.
build_sdl2_mixer() {
    cmake_lib sdl2_mixer "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON
}
# PNG only, through the library's own built-in decoder and encoder.
build_sdl2_image() {
    cmake_lib sdl2_image "$1" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
}
source_stanza
started=$SECONDS
step libsdl2 build_sdl2
step box2d build_box2d
step freetype build_freetype
step libsdl2-ttf build_sdl2_ttf
step libsdl2-mixer build_sdl2_mixer
step libsdl2-image build_sdl2_image
((SECONDS - started > 1)) && echo "deps: all libraries ready in $((SECONDS - started)) s" >&2
echo "$prefix"
