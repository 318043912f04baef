#!/usr/bin/env bash
# ./play --web: builds the browser version, starts the leaderboard service and a static server on
# this machine's network address, and prints the address to open (on a phone on the same network
# too). BOLUBO_WEB_PORT (default 8080) and BOLUBO_WEB_SERVICE_PORT (default 8765) choose the ports.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/setup.sh"
port=${BOLUBO_WEB_PORT:-8080}
service_port=${BOLUBO_WEB_SERVICE_PORT:-8765}

mkdir -p "$root/build"
build_tree "$root/build" > "$root/build/build.log" 2>&1 || { tail -50 "$root/build/build.log"; exit 1; }

# The address other machines reach this one at (the first one of the default route).
host=$(ip -4 route get 1.1.1.1 2> /dev/null | awk '{for (i = 1; i < NF; i++) if ($i == "src") print $(i + 1)}' | head -1)
host=${host:-127.0.0.1}
settings=$(mktemp)
trap 'rm -f "$settings"; kill $(jobs -p) 2> /dev/null || true' EXIT
printf '[leaderboard]\nendpoint = "http://%s:%s"\n' "$host" "$service_port" > "$settings"
echo "Building the browser version (the first time also its libraries, a few minutes)..."
site=$("$root/scripts/web/build.sh" --settings "$settings" | tail -1)

data="${XDG_DATA_HOME:-$HOME/.local/share}/bolubo"
mkdir -p "$data"
origins=()
for h in "$host" 127.0.0.1 localhost; do origins+=(--allow-origin "http://$h:$port"); done
"$root/build/server/bolubo-leaderboard" --listen "0.0.0.0:$service_port" --db "$data/leaderboard-web.sqlite" \
    "${origins[@]}" > /dev/null 2> "$data/leaderboard-web.log" &
/usr/bin/python3 "$root/scripts/web/serve.py" "$site" 0.0.0.0 "$port" > /dev/null 2>&1 &
sleep 1
echo
echo "Bolubo Puzzle in the browser:"
echo "  on this machine:               http://localhost:$port/"
echo "  on a phone on the same network: http://$host:$port/"
echo "  (the files to put on any static host: $site)"
echo "Ctrl-C stops the servers."
wait
