#!/usr/bin/env bash
# Measures nabber-server on loopback: simulated players (register, 20 score
# submissions, 5 leaderboard reads, 2 save writes each) over a fixed number
# of connections, three times: undisturbed, with the server killed (kill -9)
# and restarted mid-run, and with PostgreSQL stopped hard (immediate, as in a
# crash) and restarted mid-run. The clients retry what failed; afterwards
# every write the server acknowledged is read back. Prints a table; exits 1
# when a run had errors or lost an acknowledged write.
#   scripts/services-load.sh [PLAYERS] [CONNECTIONS]   (default 1000 50)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build_dir="${NABBER_BUILD_DIR:-$root/build}"
players=${1:-1000}
connections=${2:-50}
. "$here/pg-cluster.sh"

cmake --build "$build_dir" -j4 --target nabber-server nabber-server-load >/dev/null
server="$build_dir/bin/nabber-server"
load="$build_dir/bin/nabber-server-load"

work=$(mktemp -d /tmp/nabber-load.XXXXXX)
chmod 755 "$work"
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    pg_cluster_stop "$work/db"
    rm -rf "$work"
}
trap cleanup EXIT

pg_port=$(pg_free_port)
pg_cluster_start "$work/db" "$pg_port"
port=$(pg_free_port)
(umask 077; cat >"$work/server.conf" <<CONF
listen = 127.0.0.1
port = $port
database = $(pg_cluster_url "$work/db" "$pg_port")
assets = $root/assets
threads = $((connections + 16))
database_connections = ${NABBER_LOAD_DB_CONNECTIONS:-16}
rate_per_second = 1000
rate_burst = 2000
anonymous_per_second = 100000
anonymous_burst = 100000
CONF
)
url="http://127.0.0.1:$port"

start_server() {
    "$server" --config "$work/server.conf" >>"$work/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 200); do
        curl -fsS "$url/healthz" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "the server did not start:" >&2
    tail -n 20 "$work/server.log" >&2
    return 1
}

status=0
run_load() {  # LABEL
    rm -f "$work/started"
    "$load" --url "$url" --players "$players" --connections "$connections" --seconds 60 --label "$1" \
        --started-file "$work/started" || status=1
}
# Half a second into the requests of the run in the background.
wait_mid_run() {
    for _ in $(seq 1 600); do [ -f "$work/started" ] && break; sleep 0.05; done
    sleep 0.5
}

start_server
echo "nabber-server on $url, $(nproc) cores, $players players over $connections connections"
echo
echo "| run                      | requests | s      | req/s    | p50 ms | p99 ms | retries | errors | checked | lost |"
echo "|--------------------------|----------|--------|----------|--------|--------|---------|--------|---------|------|"
run_load "undisturbed"

run_load "server kill -9 mid-run" &
load_pid=$!
wait_mid_run
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null || true
start_server
wait "$load_pid" || status=1

run_load "PostgreSQL crash mid-run" &
load_pid=$!
wait_mid_run
bin=$(pg_bin_dir)
pg_as_owner "$bin/pg_ctl" -D "$work/db/pg" -m immediate -w stop >/dev/null
sleep 0.5
pg_as_owner "$bin/pg_ctl" -D "$work/db/pg" -l "$work/db/postgresql.log" -w -t 60 start >/dev/null
wait "$load_pid" || status=1

echo
echo "database: $(pg_cluster_psql "$work/db" -tAc "SELECT count(*) FROM players") players," \
     "$(pg_cluster_psql "$work/db" -tAc "SELECT count(*) FROM saves") saves," \
     "$(pg_cluster_psql "$work/db" -tAc "SELECT count(*) FROM scores") best scores"
exit "$status"
