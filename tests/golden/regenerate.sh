#!/usr/bin/env bash
# Writes the golden runs' summaries again: regenerate.sh BOLUBO. Review the diff before committing:
# every changed number is a change of behaviour.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bolubo=$1
grep -v '^\s*\(#\|$\)' "$here/cases.txt" | while read -r name flags; do
    # shellcheck disable=SC2086
    "$here/run_case.sh" "$bolubo" $flags | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), indent=1))' > "$here/$name.json"
    echo "$name"
done
