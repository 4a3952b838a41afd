#!/usr/bin/env bash
# The online services on this machine: a private PostgreSQL cluster (on
# 127.0.0.1 only) and nabber-server in front of it.
#   scripts/services.sh start [DIR]   start both (DIR default build/services), print the URL
#   scripts/services.sh stop [DIR]    stop both
#   scripts/services.sh status [DIR]
# NABBER_SERVER_PORT picks the server's port (default 8480). NABBER_ALLOWED_ORIGINS
# sets the pages that may call it from a browser (default the page of
# scripts/web.sh serve: http://127.0.0.1:8000, http://localhost:8000).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build_dir="${NABBER_BUILD_DIR:-$root/build}"
. "$here/pg-cluster.sh"

cmd=${1:-}
dir=$(realpath -m "${2:-$build_dir/services}")
port=${NABBER_SERVER_PORT:-8480}
origins=${NABBER_ALLOWED_ORIGINS:-http://127.0.0.1:8000, http://localhost:8000}

server_running() { [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; }

case "$cmd" in
start)
    server="$build_dir/bin/nabber-server"
    if [ ! -x "$server" ]; then
        echo "building nabber-server in $build_dir"
        cmake --build "$build_dir" -j4 --target nabber-server >/dev/null
    fi
    if server_running; then
        echo "nabber-server is already running: http://127.0.0.1:$(cat "$dir/server.port")"
        exit 0
    fi
    mkdir -p "$dir"
    pg_port=$( [ -f "$dir/db/port" ] && cat "$dir/db/port" || pg_free_port)
    pg_cluster_start "$dir/db" "$pg_port"
    # The settings hold the database password: readable by their owner only.
    # Written once; edit them to tune the server (the README lists the keys).
    [ -f "$dir/server.conf" ] || (umask 077; cat >"$dir/server.conf" <<CONF
listen = 127.0.0.1
port = $port
database = $(pg_cluster_url "$dir/db" "$pg_port")
assets = $root/assets
allowed_origins = $origins
CONF
    )
    # Asked for: the pages go into settings written before too.
    if [ -n "${NABBER_ALLOWED_ORIGINS+set}" ]; then
        sed -i '/^allowed_origins *=/d' "$dir/server.conf"
        printf 'allowed_origins = %s\n' "$NABBER_ALLOWED_ORIGINS" >>"$dir/server.conf"
    fi
    nohup "$server" --config "$dir/server.conf" >>"$dir/server.log" 2>&1 &
    echo $! >"$dir/server.pid"
    port=$(sed -n 's/^port *= *//p' "$dir/server.conf")
    echo "$port" >"$dir/server.port"
    for _ in $(seq 1 100); do
        if curl -fsS "http://127.0.0.1:$port/healthz" >/dev/null 2>&1; then
            echo "nabber-server: http://127.0.0.1:$port (database in $dir/db, log $dir/server.log)"
            exit 0
        fi
        server_running || break
        sleep 0.1
    done
    echo "nabber-server did not start; see $dir/server.log:" >&2
    tail -n 20 "$dir/server.log" >&2
    exit 1
    ;;
stop)
    if server_running; then
        pid=$(cat "$dir/server.pid")
        kill "$pid"
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$dir/server.pid"
    pg_cluster_stop "$dir/db"
    echo "stopped"
    ;;
status)
    if server_running; then echo "nabber-server: running, http://127.0.0.1:$(cat "$dir/server.port")"; else echo "nabber-server: stopped"; fi
    ;;
*)
    echo "usage: scripts/services.sh start|stop|status [DIR]" >&2
    exit 2
    ;;
esac
