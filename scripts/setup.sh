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
    mkdir -p "$root/build"
    local log="$root/build/setup.log"
    echo "== Installing ${#missing[@]} Debian packages: ${missing[*]} (log: $log)"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "   reading the package lists"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update > "$log" 2>&1 ||
        { tail -20 "$log"; echo "== Stopped: apt-get update failed; the whole output is in $log"; return 1; }
    # Each package shows as it is unpacked and set up; everything else goes only to the log.
    local status="$root/build/.setup-status"
    { if "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" 2>&1
      then echo 0 > "$status"; else echo 1 > "$status"; fi; } | tee -a "$log" | { grep --line-buffered -E '^(Unpacking|Setting up) ' || true; } | sed -u 's/^/   /'
    [[ "$(cat "$status")" == 0 ]] || { tail -20 "$log"; echo "== Stopped: installing the packages failed; the whole output is in $log"; return 1; }
}

# build_tree_shown DIR LOG [cmake options...] [-- ninja targets...]: build_tree with its whole
# output in LOG and its steps and progress on the terminal; on a failure, where it stopped, the
# first errors and the log's path.
build_tree_shown() {
    local dir=$1 log=$2
    shift 2
    mkdir -p "$dir"
    echo "== Configuring and building in $dir (log: $log; cmake's own: $dir/configure.log)"
    local tty=0
    [[ -t 1 ]] && tty=1
    # The build's own status, since the pipe's is that of the progress reader.
    local status="$dir/.build-status"
    { if build_tree "$dir" "$@" 2>&1; then echo 0 > "$status"; else echo 1 > "$status"; fi; } | tee "$log" | awk -v tty="$tty" '
        /^\[[0-9]+\/[0-9]+\]/ {
            split(substr($0, 2, index($0, "]") - 2), step, "/")
            n = step[1] + 0; total = step[2] + 0; pct = int(100 * n / total)
            if (tty) { printf "\r   compiling and linking: %d of %d steps (%d%%)", n, total, pct; fflush() }
            else if (pct >= shown + 10 || n == total) { shown = pct - pct % 10; printf "   compiling and linking: %d of %d steps (%d%%)\n", n, total, pct; fflush() }
        }
        END { if (tty && total) printf "\n" }'
    if [[ "$(cat "$status")" != 0 ]]; then
        local where
        where=$(grep -m1 -E '^FAILED: ' "$log" | sed 's/^FAILED: //' || true)
        [[ -z "$where" ]] && where=$(grep -q 'Configuring incomplete' "$log" && echo "configuring (cmake)" || echo "the build")
        grep -m8 -E 'error|Error' "$log" | sed 's/^/   /' || tail -20 "$log"
        echo "== Stopped at: $where"
        echo "== The whole output is in $log"
        return 1
    fi
    echo "   built"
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
