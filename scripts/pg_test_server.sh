#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the leaderboard tests.
#   pg_test_server.sh start STATE_DIR   creates and starts it; writes STATE_DIR/url
#   pg_test_server.sh stop STATE_DIR    stops it and deletes its files
# The cluster lives in a fresh temporary directory, listens on a free port of 127.0.0.1 only,
# keeps its socket in that directory and takes a random password. PostgreSQL refuses to run as
# root, so under root it runs as the "postgres" user (or "nobody").
# Without PostgreSQL installed, start writes no url and the tests skip their PostgreSQL cases.
set -euo pipefail

action=${1:-}
state=${2:-}
[[ -n "$action" && -n "$state" ]] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
mkdir -p "$state"

bindir=""
for dir in /usr/lib/postgresql/*/bin; do
    [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]] && bindir=$dir
done

as_owner=()
owner=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
    owner=postgres
    id -u "$owner" > /dev/null 2>&1 || owner=nobody
    as_owner=(runuser -u "$owner" --)
fi

port_in_use() { (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null; }

stop_cluster() {
    [[ -f "$state/dir" ]] || return 0
    local dir
    dir=$(cat "$state/dir")
    if [[ -d "$dir/data" && -n "$bindir" ]]; then
        "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop > /dev/null 2>&1 || true
    fi
    [[ "$dir" == */bolubo-pg.* ]] && rm -rf -- "$dir"
    rm -f "$state/dir" "$state/url"
}

start_cluster() {
    stop_cluster  # whatever an interrupted run left behind
    if [[ -z "$bindir" ]]; then
        echo "PostgreSQL is not installed; its tests will be skipped"
        return 0
    fi
    local dir password
    dir=$(mktemp -d /tmp/bolubo-pg.XXXXXX)
    echo "$dir" > "$state/dir"
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    (umask 077 && printf '%s\n' "$password" > "$dir/password")
    chown -R "$owner" "$dir"
    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U bolubo --pwfile="$dir/password" \
        -A scram-sha-256 -E UTF8 --locale=C > "$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; return 1; }
    rm -f "$dir/password"

    local port="" attempt
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        port_in_use "$port" && continue
        # Durability stays at its defaults: the tests check what an acknowledged update leaves.
        if "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c max_connections=400" start > /dev/null; then
            break
        fi
        port=""
    done
    [[ -n "$port" ]] || { cat "$dir/server.log" >&2; return 1; }

    PGPASSWORD=$password "$bindir/createdb" -h 127.0.0.1 -p "$port" -U bolubo bolubo_test
    (umask 077 && printf 'postgresql://bolubo:%s@127.0.0.1:%s/bolubo_test\n' "$password" "$port" > "$state/url")
    echo "PostgreSQL test cluster on 127.0.0.1:$port"
}

case "$action" in
    start) start_cluster ;;
    stop) stop_cluster ;;
    *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
