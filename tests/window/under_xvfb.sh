#!/bin/sh
# Runs a program with a display: the current one, or a private Xvfb server when there is none.
if [ -n "$DISPLAY" ] && [ -z "$BOLUBO_FORCE_XVFB" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "under_xvfb.sh: no DISPLAY and no xvfb-run (install xvfb)" >&2
    exit 1
fi
SDL_VIDEODRIVER=x11
export SDL_VIDEODRIVER
exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" "$@"
