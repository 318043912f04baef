#!/usr/bin/env bash
# Fuzzing: the save-file loader, the leaderboard service's request handler and the game's reading
# of the service's answers, built with clang, libFuzzer and the sanitizers in build-fuzz, each run
# for a bounded time (BOLUBO_FUZZ_SECONDS, 20 by default) from the seeds in fuzz/corpus. What a
# run finds that is new is kept in build-fuzz/corpus for the next run. Longer runs: fuzz/README.md.
# clang comes from scripts/packages.txt; without it the fuzzers cannot run, and that is a failure.
#   30-fuzz.sh ROOT [NAME]   (NAME: what ./test's count calls this suite)
set -euo pipefail
root=$1
name=${2:-fuzz}
source "$root/scripts/setup.sh"
dir="$root/build-fuzz"
seconds=${BOLUBO_FUZZ_SECONDS:-20}
targets=(save_file leaderboard_service leaderboard_answers round_replay)
mkdir -p "$dir"

not_run() {
    echo "$1; the fuzzers did not run"
    tally "$name" 0 "${#targets[@]}" 0
    exit 1
}
command -v clang++ > /dev/null || not_run "clang++ is not installed (scripts/packages.txt lists it)"
# Optimised a little, with assertions and line numbers for the sanitizers' reports.
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DCMAKE_CXX_COMPILER=clang++ \
    -DBOLUBO_FUZZ=ON -DBOLUBO_SANITIZE=ON -DBOLUBO_WINDOW=OFF -DBOLUBO_TESTS=OFF -- fuzzers > "$dir/build.log" 2>&1 ||
    { tail -60 "$dir/build.log"; not_run "the fuzz build failed"; }

# The stores' files go to memory when there is room, so their flushes do not slow the runs.
scratch_parent="$dir/scratch"
if [[ -w /dev/shm ]] && (($(df --output=avail -k /dev/shm | tail -1) > 256 * 1024)); then
    scratch_parent=/dev/shm
fi
scratch=$(mkdir -p "$scratch_parent" && mktemp -d "$scratch_parent/bolubo-fuzz-run.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT
export BOLUBO_FUZZ_SCRATCH=$scratch
export ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp

declare -A options=(
    # These two keep state between inputs on purpose (a store, a booted game), which libFuzzer's
    # per-input leak check would take for leaks; leaks are still checked when the run ends.
    [save_file]="-detect_leaks=0 -max_len=4096"
    [leaderboard_service]="-detect_leaks=0 -max_len=8192"
    [leaderboard_answers]="-max_len=16384"
    [round_replay]="-max_len=16384"
)
failures=0
summary=()
for target in "${targets[@]}"; do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus" "$dir/artifacts"
    log="$dir/fuzz_$target.log"
    # shellcheck disable=SC2086
    if "$dir/fuzz/fuzz_$target" ${options[$target]} -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/$target-" "$corpus" "$root/fuzz/corpus/$target" > "$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        summary+=("$target: ${runs:-?} executions (${rate:-?}/s) in ${seconds}s, no crash")
    else
        failures=$((failures + 1))
        summary+=("$target: FAILED, see $log")
        grep -E "ERROR|SUMMARY|Test unit written|fuzzer: " "$log" | head -20 || tail -40 "$log"
    fi
done
printf '%s\n' "${summary[@]}"
tally "$name" $((${#targets[@]} - failures)) "$failures" 0
exit $((failures > 0))
