#!/usr/bin/env bash
# Starts a private PostgreSQL cluster and one nabber-server over it on a free
# port, runs the game's network-provider tests against them, and stops
# everything afterwards, also when a test fails. The tests stop and start the
# server (same port) through the command in NABBER_SERVER_CTL.
# Usage: run-client-tests.sh NABBER_SERVER TEST_PROGRAM ASSETS_DIR
set -euo pipefail
server=$1
tests=$2
assets=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../scripts/pg-cluster.sh"

work=$(mktemp -d /tmp/nabber-client-test.XXXXXX)
chmod 755 "$work"
cleanup() {
    "$work/server-ctl.sh" stop >/dev/null 2>&1 || true
    pg_cluster_stop "$work/db"
    rm -rf "$work"
}
trap cleanup EXIT

pg_port=$(pg_free_port)
pg_cluster_start "$work/db" "$pg_port"
database=$(pg_cluster_url "$work/db" "$pg_port")
port=$(pg_free_port)
(umask 077; cat >"$work/server.conf" <<CONF
listen = 127.0.0.1
port = $port
database = $database
assets = $assets
rate_per_second = 200
rate_burst = 300
anonymous_per_second = 1000
anonymous_burst = 1000
boards = leaderboard_high_scores_easy, leaderboard_high_scores_normal, leaderboard_high_scores_hard
threads = 4
database_connections = 4
CONF
)

# start: waits until the server listens; stop: SIGTERM, waits for the end.
cat >"$work/server-ctl.sh" <<SH
#!/usr/bin/env bash
set -u
case "\$1" in
start)
    LSAN_OPTIONS="\${LSAN_OPTIONS:+\$LSAN_OPTIONS:}suppressions=$here/lsan.supp" \
        setsid "$server" --config "$work/server.conf" >>"$work/server.log" 2>&1 </dev/null &
    echo \$! >"$work/server.pid"
    for _ in \$(seq 1 200); do
        (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && exit 0
        kill -0 "\$(cat "$work/server.pid")" 2>/dev/null || break
        sleep 0.05
    done
    echo "the server did not start:"; cat "$work/server.log"; exit 1 ;;
stop)
    [ -f "$work/server.pid" ] || exit 0
    pid=\$(cat "$work/server.pid")
    rm -f "$work/server.pid"
    kill "\$pid" 2>/dev/null || exit 0
    for _ in \$(seq 1 200); do kill -0 "\$pid" 2>/dev/null || exit 0; sleep 0.05; done
    kill -9 "\$pid" 2>/dev/null; exit 0 ;;
esac
SH
chmod +x "$work/server-ctl.sh"
"$work/server-ctl.sh" start

status=0
NABBER_SERVER_URL="http://127.0.0.1:$port" NABBER_SERVER_CTL="$work/server-ctl.sh" NABBER_ASSETS="$assets" \
    "$tests" || status=$?
if [ "$status" != 0 ]; then echo "--- server log"; cat "$work/server.log"; fi
exit "$status"
