#!/usr/bin/env bash
# The golden runs: each seeded bot run of cases.txt must print the summary kept in NAME.json.
# A difference is a change of behaviour; when it is meant, run regenerate.sh and review the diff.
# Usage: compare.sh BOLUBO
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bolubo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
while read -r name flags; do
    # shellcheck disable=SC2086
    "$here/run_case.sh" "$bolubo" $flags > "$work/$name.raw" 2> "$work/$name.err" || { echo "$name: exit $?"; cat "$work/$name.err"; failed=1; continue; }
    python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), indent=1))' < "$work/$name.raw" > "$work/$name.json"
    if ! cmp -s "$here/$name.json" "$work/$name.json"; then
        echo "$name: the run differs from tests/golden/$name.json (regenerate.sh writes it again):"
        diff "$here/$name.json" "$work/$name.json" | head -30
        failed=1
    fi
done < <(grep -v '^\s*\(#\|$\)' "$here/cases.txt")
((failed)) || echo "golden runs: every summary as kept"
exit $failed
