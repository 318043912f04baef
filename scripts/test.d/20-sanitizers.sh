#!/usr/bin/env bash
# The unit tests and a short soak again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a debug build (grid bounds and field invariants checked on every frame).
set -euo pipefail
root=$1
source "$root/scripts/setup.sh"
dir="$root/build-sanitize"
mkdir -p "$dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug -DBOLUBO_SANITIZE=ON -DBOLUBO_WINDOW=OFF > "$dir/build.log" 2>&1 ||
    { tail -60 "$dir/build.log"; exit 1; }
cd "$dir"
# The soak under the sanitizers is shorter: a debug build with checks is several times slower.
ctest --output-on-failure -j "$(nproc)" --timeout 900 -E '^(soak|bot_reaches_level_10)$'
"$root/tests/e2e/soak.sh" "$dir/src/app/bolubo" 4 2000
