#!/usr/bin/env bash
# Installs the missing Debian packages, then configures and builds. Sourced by ./play and ./test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_missing() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$root/scripts/packages.txt"
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR [cmake options...] [-- ninja targets...]   (no targets: everything)
build_tree() {
    local dir=$1
    shift
    local options=() targets=()
    while (($#)); do
        [[ "$1" == -- ]] && { shift; targets=("$@"); break; }
        options+=("$1")
        shift
    done
    mkdir -p "$dir"
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > "$dir/configure.log" 2>&1 ||
        { cat "$dir/configure.log"; return 1; }
    ninja -C "$dir" -j "$(nproc)" "${targets[@]}"
}

# The count ./test prints last: each suite adds "NAME PASSED FAILED SKIPPED" to $BOLUBO_TALLY.
tally() {
    [[ -n "${BOLUBO_TALLY:-}" ]] && echo "$*" >> "$BOLUBO_TALLY"
    return 0
}

# run_ctest NAME DIR [ctest options...]: a build tree's tests, counted into the tally. A test that
# skipped is counted as skipped, not passed; no count at all (ctest broke off) is a failure.
run_ctest() {
    local name=$1 dir=$2
    shift 2
    local rc=0
    (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$dir/ctest.log" || rc=$?
    local counts
    counts=$(awk '
        /tests passed, [0-9]+ tests? failed out of [0-9]+/ { failed = $(NF - 5); total = $NF; seen = 1 }
        /^The following tests did not run:/ { listing = 1; next }
        listing && /^[ \t]*$/ { listing = 0 }
        listing && /\((Skipped|Disabled)\)$/ { skipped++ }
        END { if (seen) print total - failed - skipped, failed, skipped + 0; else print "0 1 0" }' "$dir/ctest.log")
    # shellcheck disable=SC2086
    tally "$name" $counts
    return "$rc"
}
