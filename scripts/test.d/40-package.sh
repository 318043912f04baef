#!/usr/bin/env bash
# The Debian package: built with CPack in build-package (prefix /usr), its desktop entry and
# AppStream data validated, then installed on this machine (as root or through sudo), and the
# installed game checked: version, manual, icons, and a headless bot round with the installed
# settings file. The package is removed again afterwards unless it was installed before.
#   40-package.sh ROOT [NAME]   (NAME: what ./test's count calls this suite)
set -euo pipefail
root=$1
name=${2:-package}
source "$root/scripts/setup.sh"
dir="$root/build-package"
mkdir -p "$dir"
passed=0 failed=0 skipped=0
check() {  # check WHAT COMMAND...: one counted check, its output kept in the log
    local what=$1
    shift
    if "$@" >> "$dir/checks.log" 2>&1; then
        echo "  ok: $what"
        passed=$((passed + 1))
    else
        echo "  FAILED: $what (see $dir/checks.log)"
        failed=$((failed + 1))
    fi
}
finish() {
    tally "$name" "$passed" "$failed" "$skipped"
    ((failed == 0))
    exit $?
}
: > "$dir/checks.log"

echo "  building the package (log: $dir/build.log)"
# Only what the package holds is built (not the service or the benchmarks): CI may have two cores.
if ! build_tree "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBOLUBO_TESTS=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -- bolubo bolubo_icons > "$dir/build.log" 2>&1 ||
    ! (cd "$dir" && rm -f ./*.deb && cpack -G DEB) >> "$dir/build.log" 2>&1; then
    tail -40 "$dir/build.log"
    echo "  the package could not be built"
    failed=1
    finish
fi
deb=$(ls "$dir"/bolubo_*.deb)
check "desktop entry is valid" desktop-file-validate "$root/packaging/org.bolubo.BoluboPuzzle.desktop"
check "AppStream data is valid" appstreamcli validate --no-net "$root/packaging/org.bolubo.BoluboPuzzle.metainfo.xml"
check "package holds the game, its settings, entry, icons, metadata and manual" bash -c "dpkg-deb -c '$deb' | awk '{print \$6}' > '$dir/contents.txt' &&
    for f in ./usr/bin/bolubo ./etc/bolubo/settings.toml ./usr/share/applications/org.bolubo.BoluboPuzzle.desktop \
        ./usr/share/metainfo/org.bolubo.BoluboPuzzle.metainfo.xml ./usr/share/man/man6/bolubo.6 \
        ./usr/share/icons/hicolor/16x16/apps/bolubo.png ./usr/share/icons/hicolor/48x48/apps/bolubo.png \
        ./usr/share/icons/hicolor/256x256/apps/bolubo.png ./usr/share/icons/hicolor/512x512/apps/bolubo.png; do
        grep -qx \"\$f\" '$dir/contents.txt' || { echo \"missing \$f\"; exit 1; }; done"
check "package holds the leaderboard's network module" grep -q '^\./usr/lib/.*bolubo/libbolubo_http\.so$' "$dir/contents.txt"

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if sudo -n true 2> /dev/null; then
        sudo=(sudo -n)
    else
        echo "  installing needs root or sudo without a password: the installed game is not checked"
        skipped=1
        finish
    fi
fi
was_installed=0
dpkg-query -W -f='${Status}' bolubo 2> /dev/null | grep -q "install ok installed" && was_installed=1
check "package installs" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb"
if command -v bolubo > /dev/null && [[ $(command -v bolubo) == /usr/bin/bolubo ]]; then
    check "installed desktop entry is valid" desktop-file-validate /usr/share/applications/org.bolubo.BoluboPuzzle.desktop
    check "installed AppStream data is valid" appstreamcli validate --no-net /usr/share/metainfo/org.bolubo.BoluboPuzzle.metainfo.xml
    check "bolubo --version names the game and its version" bash -c 'bolubo --version | grep -qx "bolubo [0-9.]*"'
    check "bolubo --help explains the options" bash -c 'bolubo --help | grep -q -- "--language ja|en"'
    check "the installed network module loads with its libraries" python3 -c "
import ctypes, glob
ctypes.CDLL(glob.glob('/usr/lib/*/bolubo/libbolubo_http.so')[0]).bolubo_make_http_transport"
    check "the manual page opens" bash -c 'man -w bolubo 2>/dev/null || test -f /usr/share/man/man6/bolubo.6'
    check "the installed game plays a headless bot round with the installed settings" bash -c '
        out=$(bolubo --headless --bot --scene 07_Main --frames 3000 -v 2> "'"$dir"'/round.err")
        grep -q "settings from /etc/bolubo/settings.toml" "'"$dir"'/round.err"
        python3 -c "import json,sys; d=json.loads(sys.argv[1]); print(d[\"state\"], d[\"throws\"]); assert d[\"throws\"] > 0" "$out"'
else
    echo "  the installed game is not on the PATH at /usr/bin/bolubo"
    failed=$((failed + 1))
fi
((was_installed)) || "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --purge bolubo >> "$dir/checks.log" 2>&1 || true
finish
