#!/usr/bin/env bash
# The browser build in headless Chromium (tests/web): builds it (scripts/web/build.sh; on a new
# machine that first builds its libraries from Debian's sources, cached outside the clone for the
# next run), then runs the suite against the main build's service and headless game.
#   40-web.sh ROOT [NAME]   (NAME: what ./test's count calls this suite)
set -euo pipefail
root=$1
name=${2:-web}
source "$root/scripts/setup.sh"
out="$root/build-web/tests"
mkdir -p "$out"
# Few cores for the libraries' build: the machine may be shared, and CI has two.
export BOLUBO_WEB_JOBS=${BOLUBO_WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
started=$SECONDS
if ! site=$("$root/scripts/web/build.sh" 2> "$out/build.err" | tail -1) || [[ ! -f $site/bolubo.wasm ]]; then
    tail -40 "$out/build.err"
    echo "the browser build failed; its tests did not run"
    tally "$name" 0 1 0
    exit 1
fi
echo "browser build ready in $((SECONDS - started)) s"
rc=0
/usr/bin/python3 "$root/tests/web/web_suite.py" "$site" "$root/build" "$out" > "$out/suite.log" 2>&1 || rc=$?
grep -E "^(test_|Ran |OK|FAILED)|Error|assert" "$out/suite.log" | head -60
ran=$(sed -n 's/^Ran \([0-9]*\) tests\?.*/\1/p' "$out/suite.log")
# "FAILED (failures=1, errors=2)": both kinds count.
failed=$(sed -n 's/^FAILED (\(.*\))/\1/p' "$out/suite.log" | tr ',' '\n' | awk -F= '{ n += $2 } END { print n + 0 }')
ran=${ran:-0}
failed=${failed:-0}
((ran > 0)) || failed=1
tally "$name" $((ran - failed)) "$failed" 0
exit "$rc"
