#!/usr/bin/env bash
# The golden rounds played by replay workers built two other ways than the main build: g++ with
# the Release optimisation, and clang. Only the worker is built in each (no window, no tests).
#   25-golden-rounds.sh ROOT [NAME]   (NAME: what ./test's count calls this suite)
set -euo pipefail
root=$1
name=${2:-golden-rounds}
source "$root/scripts/setup.sh"
workers=()
for build in "release:-DCMAKE_BUILD_TYPE=Release" "clang:-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang"; do
    dir="$root/build-golden-${build%%:*}"
    # shellcheck disable=SC2086
    if ! build_tree "$dir" ${build#*:} -DBOLUBO_WINDOW=OFF -DBOLUBO_TESTS=OFF -- bolubo-replay-worker > "$dir.log" 2>&1; then
        tail -40 "$dir.log"
        echo "the ${build%%:*} build of the replay worker failed"
        tally "$name" 0 1 0
        exit 1
    fi
    workers+=("$dir/server/bolubo-replay-worker")
done
if "$root/tests/golden_rounds/compare.sh" "${workers[@]}"; then
    tally "$name" 1 0 0
else
    tally "$name" 0 1 0
    exit 1
fi
