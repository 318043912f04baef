#!/usr/bin/env bash
# The leaderboard load benchmark: builds the service and the load client, measures top-100
# fetches, fetches while a stream of score updates runs, and score updates alone, at 64
# connections on SQLite and on a throw-away PostgreSQL cluster; measures Redis's sorted-set
# range of 100 entries with scores at 64 connections on the same machine for comparison, and
# prints a table with the targets.
# Both sides get the same cores and the same kind of client: the service (with its PostgreSQL)
# and redis-server each on SERVICE_CORES, one at a time; every load client, redis-benchmark
# and ours, is one event loop on CLIENT_CORES, with the same connections and one request in
# flight per connection.
# Then a siege (slow, idle and flooding clients beside a probe) and deep pages on a board of
# DEEP_PLAYERS players made through the store, on SQLite and PostgreSQL.
#   bench/leaderboard_run.sh [BUILD_DIR]
#   (SECONDS_MEASURED=10 CONNECTIONS=64 REPEATS=3 DEEP_PLAYERS=1000000; DEEP_PLAYERS=0 skips deep pages;
#    SERVICE_CORES=0,1 CLIENT_CORES=2, as taskset takes them)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench-leaderboard}
seconds=${SECONDS_MEASURED:-10}
connections=${CONNECTIONS:-64}
repeats=${REPEATS:-3}
deep_players=${DEEP_PLAYERS:-1000000}
service_cores=${SERVICE_CORES:-0,1}
client_cores=${CLIENT_CORES:-2}
service_core_count=$(taskset -c "$service_cores" nproc)
# (Processes left running are started with taskset itself, so $! is the process.)
on_service() { taskset -c "$service_cores" "$@"; }
on_client() { taskset -c "$client_cores" "$@"; }
work=$(mktemp -d /tmp/bolubo-lb-bench.XXXXXX)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    bash "$root/scripts/pg_test_server.sh" stop "$work/pg" > /dev/null 2>&1 || true
    rm -rf -- "$work"
}
trap cleanup EXIT

# Redis is only the yardstick of this benchmark; nothing else in the project uses it.
if ! command -v redis-benchmark > /dev/null || ! command -v redis-server > /dev/null; then
    echo "installing redis-server for the comparison run"
    apt-get update -qq > /dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq redis-server > /dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOLUBO_BENCH=ON -DBOLUBO_TESTS=OFF \
    -DBOLUBO_WINDOW=OFF > "$work/cmake.log" || { cat "$work/cmake.log"; exit 1; }
ninja -C "$build" -j4 bolubo-leaderboard bolubo_bench_leaderboard bolubo_bench_leaderboard_siege \
    bolubo_bench_leaderboard_deep > "$work/build.log" || { tail -40 "$work/build.log"; exit 1; }
server=$build/server/bolubo-leaderboard
client=$build/bench/bolubo_bench_leaderboard

free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null || { echo "$port"; return; }
    done
}

# Starts the service on a free port over the given database; sets $url.
start_service() {
    local db=$1 log=$work/service-$2 password=""
    # The password goes in the environment: the service refuses one on its command line.
    if [[ $db =~ ^(postgres(ql)?://[^:/@]+):([^@]*)@(.*)$ ]]; then
        password=${BASH_REMATCH[3]}
        db="${BASH_REMATCH[1]}@${BASH_REMATCH[4]}"
    fi
    : > "$log.out"  # there before the loop below reads it
    # Every load connection comes from 127.0.0.1, so the per-address cap is lifted here; the plain
    # updates measure the store, so scores without replays are taken.
    PGPASSWORD=$password taskset -c "$service_cores" "$server" --listen 127.0.0.1:0 --db "$db" --rate-limit 0 --allow-unverified \
        --io-threads "$service_core_count" --threads $((connections + 16)) \
        --db-connections "$connections" --max-connections-per-address $((connections * 4)) \
        > "$log.out" 2> "$log.err" &
    pids+=($!)
    local port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log.out")
        [[ -n "$port" ]] && break
        sleep 0.1
    done
    [[ -n "$port" ]] || { cat "$log.err"; exit 1; }
    url=http://127.0.0.1:$port
}

declare -A rate p50 p99 errors updates_during
# One run of a kind: "fetch" and "update" alone; "mixed" fetches on the connections while a
# quarter as many connections send updates, and reports the fetches.
run_once() {  # mode
    if [[ $1 != mixed ]]; then
        on_client "$client" --url "$url" --mode "$1" --connections "$connections" --seconds "$seconds"
        return
    fi
    taskset -c "$client_cores" "$client" --url "$url" --mode update --connections $((connections / 4)) --seconds "$seconds" --warmup 2 \
        > "$work/mixed-updates" &
    local updater=$!
    on_client "$client" --url "$url" --mode fetch --connections "$connections" --seconds "$seconds" --warmup 2
    wait "$updater"
}

# Runs of one kind are repeated and the median run (by rate) is kept: other work on a shared
# machine moves single runs a lot.
measure() {  # backend mode
    local runs=() line
    for _ in $(seq "$repeats"); do
        line=$(run_once "$2") || { echo "the $2 run on $1 failed: $line"; exit 1; }
        runs+=("$(sed -n 's/.*per_second=\([0-9]*\).*/\1/p' <<< "$line") $line")
    done
    line=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n "$(( (repeats + 1) / 2 ))p" | cut -d' ' -f2-)
    [[ $2 == mixed ]] && updates_during[$1]=$(sed -n 's/.*per_second=\([0-9]*\).*/\1/p' "$work/mixed-updates")
    for field in $line; do
        case $field in
            per_second=*) rate[$1/$2]=${field#*=} ;;
            p50_ms=*) p50[$1/$2]=${field#*=} ;;
            p99_ms=*) p99[$1/$2]=${field#*=} ;;
            errors=*) errors[$1/$2]=${field#*=} ;;
        esac
    done
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
# Redis: a sorted set of 1,000 members with scores; ZREVRANGE 0 99 WITHSCORES is its top 100.
# A port found free can be taken before Redis binds it: a few tries, each checked.
redis_port=""
for _ in 1 2 3 4 5; do
    port=$(free_port)
    taskset -c "$service_cores" redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --daemonize no \
        > "$work/redis.log" 2>&1 &
    redis_pid=$!
    for _ in $(seq 50); do redis-cli -p "$port" ping > /dev/null 2>&1 && break; sleep 0.1; done
    if redis-cli -p "$port" ping > /dev/null 2>&1; then
        pids+=($redis_pid)
        redis_port=$port
        break
    fi
    kill "$redis_pid" 2> /dev/null || true
done
[[ -n "$redis_port" ]] || { cat "$work/redis.log"; echo "Redis did not start"; exit 1; }
for i in $(seq 0 999); do echo "ZADD board $((1000 + i * 7)) player-$i"; done | redis-cli -p "$redis_port" > /dev/null
redis_runs=()
for _ in $(seq "$repeats"); do
    redis_runs+=("$(on_client redis-benchmark -p "$redis_port" -c "$connections" -n $((seconds * 40000)) -q \
        ZREVRANGE board 0 99 WITHSCORES | tr '\r' '\n' | sed -n 's/.*: \([0-9.]*\) requests per second.*/\1/p' | tail -1)")
done
redis_rate=$(printf '%s\n' "${redis_runs[@]}" | sort -n | sed -n "$(( (repeats + 1) / 2 ))p")
redis_rate=${redis_rate%.*}

start_service "$work/leaderboard.sqlite" sqlite
measure sqlite fetch
measure sqlite mixed
measure sqlite update

on_service bash "$root/scripts/pg_test_server.sh" start "$work/pg" > "$work/pg.log"
backends=(sqlite)
if [[ -s "$work/pg/url" ]]; then
    pg_url=$(head -1 "$work/pg/url")
    start_service "$pg_url" postgresql
    measure postgresql fetch
    measure postgresql mixed
    measure postgresql update
    backends+=(postgresql)
else
    echo "PostgreSQL is not installed here: only SQLite is measured"
fi

# The siege, on a service with its default limits (only the probe's pace is within them).
: > "$work/siege.out"
taskset -c "$service_cores" "$server" --listen 127.0.0.1:0 --db "$work/siege.sqlite" --io-threads "$service_core_count" \
    > "$work/siege.out" 2> "$work/siege.err" &
siege_pid=$!
pids+=($siege_pid)
siege_port=""
for _ in $(seq 100); do
    siege_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/siege.out")
    [[ -n "$siege_port" ]] && break
    sleep 0.1
done
siege=$(on_client "$build/bench/bolubo_bench_leaderboard_siege" --port "$siege_port" --pid "$siege_pid" --seconds "$seconds") || true

deep=()
if ((deep_players > 0)); then
    deep+=("sqlite $(on_service "$build/bench/bolubo_bench_leaderboard_deep" --players "$deep_players")")
    if [[ -n "${pg_url:-}" && $pg_url =~ ^(postgresql://[^:/@]+):([^@]*)@(.*)$ ]]; then
        deep+=("postgresql $(PGPASSWORD=${BASH_REMATCH[2]} on_service "$build/bench/bolubo_bench_leaderboard_deep" \
            --players "$deep_players" --db "${BASH_REMATCH[1]}@${BASH_REMATCH[3]}")")
    fi
fi

verdict() { [[ $1 == 1 ]] && echo yes || echo NO; }
printf '\n%-11s %-7s %12s %9s %9s %7s   %s\n' backend request "per second" "p50 ms" "p99 ms" errors "targets met"
for backend in "${backends[@]}"; do
    for mode in fetch mixed update; do
        key=$backend/$mode
        case $mode in
            fetch)
                ok=$(awk -v r="${rate[$key]}" -v p="${p99[$key]}" -v red="$redis_rate" 'BEGIN { print (r >= 2 * red && p < 20) }')
                goal=">= 2x Redis, p99 < 20 ms" ;;
            mixed)
                ok=$(awk -v r="${rate[$key]}" -v p="${p99[$key]}" -v red="$redis_rate" 'BEGIN { print (r >= red && p < 20) }')
                goal="fetches during updates >= Redis, p99 < 20 ms" ;;
            update)
                ok=$(awk -v r="${rate[$key]}" -v p="${p99[$key]}" 'BEGIN { print (r >= 10000 && p < 20) }')
                goal=">= 10,000 durable updates/s, p99 < 20 ms" ;;
        esac
        printf '%-11s %-7s %12s %9s %9s %7s   %s (%s)\n' "$backend" "$mode" "${rate[$key]}" "${p50[$key]}" \
            "${p99[$key]}" "${errors[$key]}" "$(verdict "$ok")" "$goal"
    done
done
for backend in "${backends[@]}"; do
    echo "($backend mixed: $((connections / 4)) connections sent ${updates_during[$backend]} updates/s beside the fetches)"
done
printf '%-11s %-7s %12s   %s\n' redis zrange "$redis_rate" "ZREVRANGE 0 99 WITHSCORES, $connections connections"
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<< "$2"; }
printf '\n%s\n' "siege (256 dripping + 256 idle sockets from 127.1.0.2, then header and chunked floods; probe from 127.0.0.1):"
ok=$(awk -v a="$(field answered "$siege")" -v n="$(field probes "$siege")" -v p="$(field p99_ms "$siege")" \
    -v m="$(field peak_rss_mb "$siege")" 'BEGIN { print (a == n && n > 0 && p < 50 && m < 128) }')
printf '  %s   %s (every probe answered, p99 < 50 ms, resident < 128 MB)\n' "$siege" "$(verdict "$ok")"
for line in "${deep[@]}"; do
    ok=$(awk -v p="$(field deep_p99_ms "$line")" 'BEGIN { print (p != "" && p < 10) }')
    printf 'deep pages, %s   %s (start %s within 10 ms)\n' "$line" "$(verdict "$ok")" "$((deep_players - 100))"
done
echo "($connections connections; median of $repeats runs of $seconds s after 1 s of warm-up; service, its PostgreSQL" \
    "and redis-server on cores $service_cores, load clients on $client_cores; $(nproc --all) cores in the machine;" \
    "load average before $load_before, after $(cut -d' ' -f1 /proc/loadavg))"
