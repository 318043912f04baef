#!/usr/bin/env bash
# Prints the summary of one golden run: run_case.sh BOLUBO FLAGS...
set -euo pipefail
bolubo=$1
shift
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bolubo" --headless --check --events --field-hashes 250 --data-dir "$data" "$@"
