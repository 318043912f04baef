#!/usr/bin/env bash
# The unit tests and a short soak again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a debug build (grid bounds and field invariants checked on every frame).
#   20-sanitizers.sh ROOT [NAME]   (NAME: what ./test's count calls this suite)
set -euo pipefail
root=$1
name=${2:-sanitizers}
source "$root/scripts/setup.sh"
dir="$root/build-sanitize"
mkdir -p "$dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug -DBOLUBO_SANITIZE=ON -DBOLUBO_WINDOW=OFF > "$dir/build.log" 2>&1 ||
    { tail -60 "$dir/build.log"; echo "the sanitizer build failed; its tests did not run"; exit 1; }
status=0
# The soaks under the sanitizers are shorter: a debug build with checks is several times slower.
# The service's end-to-end tests that play a dozen whole rounds through the game are left to the
# main run; here the replay worker is checked by the golden rounds.
run_ctest "$name" "$dir" -j "$(nproc)" --timeout 900 \
    -E '^(soak|soak_long|bot_reaches_level_10|server_verified_upload|server_rounds_from_title|server_board_page)$' || status=1
if "$root/tests/e2e/soak.sh" "$dir/src/app/bolubo" 4 2000; then
    tally "$name-soak" 1 0 0
else
    tally "$name-soak" 0 1 0
    status=1
fi
exit $status
