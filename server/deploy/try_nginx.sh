#!/usr/bin/env bash
# Runs the sample deployment on loopback and checks it: two bolubo-leaderboard processes on one
# throw-away PostgreSQL cluster behind nginx with nginx.conf. A player logs in, sends a score
# and reads the board through the proxy from both processes; a client's own X-Forwarded-For
# does not get it past the rate limit; the proxy's refusals are JSON. The processes take scores
# without replays here (the checks are about the proxy; replays are checked elsewhere).
#   server/deploy/try_nginx.sh PATH/TO/bolubo-leaderboard
# Exits 0 when every check holds; prints what failed otherwise.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
server=${1:?usage: $0 PATH/TO/bolubo-leaderboard}
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "nginx is not installed"; exit 1; }
state=$(mktemp -d /tmp/bolubo-nginx.XXXXXX)
pids=()
cleanup() {
    [[ -f "$state/nginx.pid" ]] && kill "$(cat "$state/nginx.pid")" 2> /dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    bash "$root/scripts/pg_test_server.sh" stop "$state/pg" > /dev/null 2>&1 || true
    rm -rf -- "$state"
}
trap cleanup EXIT
failures=0
check() {  # description, then the command
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

bash "$root/scripts/pg_test_server.sh" start "$state/pg" > "$state/pg.log"
[[ -s "$state/pg/url" ]] || { echo "no PostgreSQL here: $(cat "$state/pg.log")"; exit 1; }
url=$(head -1 "$state/pg/url")
[[ $url =~ ^(postgresql://[^:/@]+):([^@]*)@(.*)$ ]] || { echo "unexpected cluster address"; exit 1; }
db="${BASH_REMATCH[1]}@${BASH_REMATCH[3]}"
password_file=$state/pgpassword
(umask 077 && printf '%s\n' "${BASH_REMATCH[2]}" > "$password_file")

ports=()
for name in a b; do
    : > "$state/service-$name.out"  # there before the loop below reads it
    "$server" --listen 127.0.0.1:0 --db "$db" --db-password-file "$password_file" --db-connections 4 \
        --trusted-proxy 127.0.0.1 --rate-limit 1 --rate-burst 4 --board-cache 0 --allow-unverified \
        > "$state/service-$name.out" 2> "$state/service-$name.err" &
    pids+=($!)
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$state/service-$name.out")
        [[ -n "$port" ]] && break
        sleep 0.1
    done
    [[ -n "$port" ]] || { cat "$state/service-$name.err"; exit 1; }
    ports+=("$port")
done

proxy_port=""
for _ in 1 2 3 4 5 6 7 8; do
    candidate=$((20000 + RANDOM % 40000))
    (exec 3<> "/dev/tcp/127.0.0.1/$candidate") 2> /dev/null && continue
    proxy_port=$candidate
    break
done
mkdir -p "$state"/{body,proxy,fastcgi,uwsgi,scgi}
# nginx's workers run as nobody under root; they write only their temporary directories.
[[ $(id -u) -eq 0 ]] && chown nobody "$state"/{body,proxy,fastcgi,uwsgi,scgi}
sed -e "s|@STATE@|$state|g" -e "s|@PORT_A@|${ports[0]}|" -e "s|@PORT_B@|${ports[1]}|" \
    -e "s|@PORT_PROXY@|$proxy_port|" "$here/nginx.conf" > "$state/nginx.conf"
"$nginx" -t -q -p "$state" -c "$state/nginx.conf"
"$nginx" -p "$state" -c "$state/nginx.conf"
for _ in $(seq 50); do (exec 3<> "/dev/tcp/127.0.0.1/$proxy_port") 2> /dev/null && break; sleep 0.1; done
base=http://127.0.0.1:$proxy_port

post() {  # path body [extra curl arguments]; prints "STATUS BODY"
    local path=$1 body=$2
    shift 2
    curl -s -o "$state/answer" -w '%{http_code}' -H 'Content-Type: application/json' "$@" --data "$body" "$base$path"
    printf ' %s' "$(cat "$state/answer")"
}

login=$(post /v1/login '{"titleId":"BOLUBO","customId":"behind-nginx-000001","createAccount":true}' \
    -H 'X-Forwarded-For: 10.20.30.1')
ticket=$(sed -n 's/.*"sessionTicket":"\([0-9a-f]*\)".*/\1/p' <<< "$login")
check "a login through the proxy" test -n "$ticket"
auth=(-H "Authorization: Bearer $ticket" -H 'X-Forwarded-For: 10.20.31.1')
check "a score through the proxy" grep -q '^200 ' <<< "$(post /v1/statistics \
    '{"titleId":"BOLUBO","statistics":[{"name":"Score","value":4321}]}' "${auth[@]}")"
# least_conn spreads the fetches over both processes; each must see the score.
for i in 1 2; do
    check "fetch $i through the proxy sees the score" grep -q '"value":4321' <<< "$(post /v1/leaderboard \
        '{"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10}' "${auth[@]}")"
done
served_a=$(grep -c '^' "$state/access.log" || true)
check "the proxy logged the requests" test "$served_a" -ge 4

# Ten logins from one client naming a new address each time: the proxy passes its peer's
# address, so both processes count 127.0.0.1 and refuse past their bursts.
limited=0
for i in $(seq 10); do
    answer=$(post /v1/login '{"titleId":"BOLUBO","customId":"behind-nginx-000002","createAccount":true}' \
        -H "X-Forwarded-For: 198.51.100.$i")
    [[ $answer == 429* ]] && limited=$((limited + 1))
done
check "a client's own X-Forwarded-For does not reset its rate limit ($limited of 10 refused)" test "$limited" -ge 1

too_large=$(post /v1/login "$(head -c 20000 /dev/zero | tr '\0' 'x')")
check "the proxy's refusal of a large body is JSON" grep -q '^413 {"error":{"code":"body_too_large"' <<< "$too_large"

kill "${pids[0]}" "${pids[1]}"
wait "${pids[0]}" "${pids[1]}" 2> /dev/null || true
pids=()
down=$(post /v1/leaderboard '{"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10}' "${auth[@]}")
check "with both processes gone the answer is JSON" grep -q '^502 {"error":{"code":"internal"' <<< "$down"

((failures == 0)) || { echo "$failures checks failed"; exit 1; }
echo "the sample deployment works"
