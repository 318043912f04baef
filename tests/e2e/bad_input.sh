#!/usr/bin/env bash
# Bad command lines and bad replay files end with a clear message and a non-zero exit, never a
# crash, a hang or a run that goes ahead with the bad value. Usage: bad_input.sh BOLUBO
set -uo pipefail
bolubo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replay() {  # replay NAME CONTENT: a replay file made of printf's format
    printf "$2" > "$work/$1.replay"
    echo "--replay $work/$1.replay"
}
frame='0 540 960 0 0 1\n'
mkfifo "$work/fifo.replay"
# expected exit code | text the message must hold | arguments
cases=(
    "2|frames -5 is out of range|--frames -5"
    "2|frames 0 is out of range|--frames 0"
    "2|bot skill nan|--bot --bot-skill nan"
    "2|bot skill 1.5|--bot --bot-skill 1.5"
    "2|seed 4294967296 is out of range|--seed 4294967296"
    "2|seed -1 is out of range|--seed -1"
    "2|width 13 is out of range|--width 13"
    "2|level 200 is out of range|--level 200"
    "2|cannot write the recording|--frames 3 --record $work/no-such-dir/run.replay"
    "2|has no frame lines|$(replay no-frames 'bolubo-replay 1\n{"seed":1,"scene":"07_Main"}\n')"
    "2|has no frame lines|$(replay no-newline 'bolubo-replay 1\n{"seed":1}')"
    "2|settings line is not JSON|$(replay cut-settings 'bolubo-replay 1\n{"seed":1,"wid')"
    "2|has no settings line|$(replay magic-only 'bolubo-replay 1\n')"
    "2|width 0 is out of range|$(replay width-0 "bolubo-replay 1\n{\"seed\":1,\"width\":0}\n$frame")"
    "2|width -3 is out of range|$(replay width-minus "bolubo-replay 1\n{\"seed\":1,\"width\":-3}\n$frame")"
    "2|width 100 is out of range|$(replay width-100 "bolubo-replay 1\n{\"seed\":1,\"width\":100}\n$frame")"
    "2|level 200 is out of range|$(replay level-200 "bolubo-replay 1\n{\"seed\":1,\"level\":200}\n$frame")"
    "2|seed 4294967296 is out of range|$(replay seed-wide "bolubo-replay 1\n{\"seed\":4294967296}\n$frame")"
    "2|lacks a whole-number seed|$(replay seed-text "bolubo-replay 1\n{\"seed\":\"1\"}\n$frame")"
    "2|not a regular file|--replay /dev/zero"
    "2|not a regular file|--replay $work/fifo.replay"
    "2|line 4 is not a frame|$(replay cut-frame "bolubo-replay 1\n{\"seed\":1}\n${frame}0 540")"
)
failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r code text args <<< "$case"
    # shellcheck disable=SC2086
    timeout 60 "$bolubo" --headless $args > "$work/out" 2> "$work/err"
    got=$?
    if [[ $got != "$code" ]] || ! grep -qF -- "$text" "$work/err" || [[ -s "$work/out" ]]; then
        echo "FAIL: $args: exit $got (want $code), stderr:"
        sed -n 1,5p "$work/err"
        failed=1
    fi
done
# A run that keeps its save in --data-dir makes no temporary directory of its own, so even one
# that is killed leaves none behind.
mkdir -p "$work/tmp" "$work/data"
TMPDIR="$work/tmp" "$bolubo" --headless --frames 5 --data-dir "$work/data" > /dev/null || failed=1
{ TMPDIR="$work/tmp" timeout -s KILL 0.5 "$bolubo" --headless --frames 1000000 --data-dir "$work/data" > /dev/null; } 2> /dev/null
if [[ -n "$(ls -A "$work/tmp")" ]]; then
    echo "FAIL: a run with --data-dir left $(ls "$work/tmp") in the temporary directory"
    failed=1
fi
exit $failed
