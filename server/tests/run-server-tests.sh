#!/usr/bin/env bash
# Starts a private PostgreSQL cluster (127.0.0.1, a free port, a scratch
# folder) and two nabber-servers over it, runs the contract tests against
# them, and stops everything afterwards, also when a test fails.
# Usage: run-server-tests.sh NABBER_SERVER TEST_PROGRAM ASSETS_DIR
set -euo pipefail
server=$1
tests=$2
assets=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../scripts/pg-cluster.sh"

work=$(mktemp -d /tmp/nabber-server-test.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pg_cluster_stop "$work/db"
    rm -rf "$work"
}
trap cleanup EXIT

pg_port=$(pg_free_port)
pg_cluster_start "$work/db" "$pg_port"
database=$(pg_cluster_url "$work/db" "$pg_port")

# Two servers on one database: nothing may depend on which one answers,
# but for the pages allowed to call from a browser (the first server only).
urls=()
for n in 1 2; do
    origins=""
    [ "$n" = 1 ] && origins="allowed_origins = http://127.0.0.1:8000, http://localhost:8000"
    (umask 077; cat >"$work/server$n.conf" <<CONF
listen = 127.0.0.1
port = 0
database = $database
assets = $assets
link_code_seconds = 2
rate_per_second = 20
rate_burst = 30
anonymous_per_second = 1000
anonymous_burst = 1000
boards = board_a, board_b, board_cap
threads = 8
database_connections = 4
$origins
CONF
    )
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp" \
        "$server" --config "$work/server$n.conf" >"$work/server$n.log" 2>&1 &
    pids+=($!)
    url=""
    for _ in $(seq 1 200); do
        url=$(sed -n 's/^nabber-server: listening on \(http:\/\/[0-9.:]*\)$/\1/p' "$work/server$n.log")
        [ -n "$url" ] && break
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$url" ]; then
        echo "server $n did not start:"; cat "$work/server$n.log"; exit 1
    fi
    urls+=("$url")
done

# The restart test stops the cluster hard (as in a crash) and starts it again.
bin=$(pg_bin_dir)
restart="$work/restart-database.sh"
cat >"$restart" <<SH
#!/usr/bin/env bash
set -e
. "$here/../../scripts/pg-cluster.sh"
pg_as_owner "$bin/pg_ctl" -D "$work/db/pg" -m immediate -w stop >/dev/null
pg_as_owner "$bin/pg_ctl" -D "$work/db/pg" -l "$work/db/postgresql.log" -w -t 60 start >/dev/null
SH
chmod +x "$restart"

status=0
NABBER_SERVER_URL=${urls[0]} NABBER_SERVER_URL_2=${urls[1]} NABBER_DATABASE=$database NABBER_RESTART_DATABASE=$restart \
    "$tests" || status=$?
# Each server stops cleanly on SIGTERM (under the sanitizers: without leaks).
for i in 0 1; do
    kill "${pids[$i]}"
    rc=0
    wait "${pids[$i]}" || rc=$?
    if [ "$rc" != 0 ]; then
        echo "server $((i + 1)) ended with status $rc on SIGTERM"
        status=1
    fi
done
pids=()
if [ "$status" != 0 ]; then
    for n in 1 2; do echo "--- server $n log"; cat "$work/server$n.log"; done
fi
exit "$status"
