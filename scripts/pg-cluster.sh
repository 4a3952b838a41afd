# Sourced: a private PostgreSQL cluster in a folder, on 127.0.0.1 only, for
# the services scripts and the server's tests. PostgreSQL refuses to run as
# root, so under root it runs as the unprivileged user "postgres" (or
# "nobody") and the folder belongs to that user.
#   pg_cluster_start DIR PORT   creates the cluster when missing, starts it
#   pg_cluster_stop DIR         stops it (fast shutdown), quietly when it is not running
#   pg_cluster_url DIR PORT     the connection string (password included) for the server's settings
#   pg_free_port                a port nothing listens on

pg_bin_dir() {
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$d" ] || [ ! -x "$d/initdb" ]; then
        echo "PostgreSQL is not installed (Debian package postgresql)" >&2
        return 1
    fi
    echo "$d"
}

pg_as_owner() {
    if [ "$(id -u)" = 0 ]; then
        local user=postgres
        id "$user" >/dev/null 2>&1 || user=nobody
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

pg_free_port() {
    local p i
    for i in $(seq 1 50); do
        p=$((20000 + RANDOM % 30000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    echo "no free port found" >&2
    return 1
}

pg_cluster_start() {
    local dir=$1 port=$2 bin
    bin=$(pg_bin_dir) || return 1
    mkdir -p "$dir"
    if [ "$(id -u)" = 0 ]; then
        local user=postgres
        id "$user" >/dev/null 2>&1 || user=nobody
        chown "$user" "$dir"
    fi
    chmod 700 "$dir"
    if [ ! -f "$dir/pg/PG_VERSION" ]; then
        # A random password for the cluster's one role; it leaves the folder
        # only in the server's settings file.
        local pw
        pw=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
        printf '%s\n' "$pw" | pg_as_owner sh -c "umask 077; cat > '$dir/password'"
        pg_as_owner "$bin/initdb" -D "$dir/pg" -U nabber --pwfile="$dir/password" --auth=scram-sha-256 \
            -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
    fi
    if pg_as_owner "$bin/pg_ctl" -D "$dir/pg" status >/dev/null 2>&1; then
        return 0  # already running, on the port it was started with
    fi
    # The port may change between starts; everything else stays.
    pg_as_owner sh -c "cat > '$dir/pg/postgresql.auto.conf'" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = ''
max_connections = 200
shared_buffers = 128MB
CONF
    pg_as_owner "$bin/pg_ctl" -D "$dir/pg" -l "$dir/postgresql.log" -w -t 60 start >/dev/null ||
        { tail -n 20 "$dir/postgresql.log" >&2; return 1; }
    echo "$port" >"$dir/port"
    local pw
    pw=$(cat "$dir/password")
    if ! PGPASSWORD=$pw "$bin/psql" -h 127.0.0.1 -p "$port" -U nabber -d postgres -tAc \
        "SELECT 1 FROM pg_database WHERE datname = 'nabber'" | grep -q 1; then
        PGPASSWORD=$pw "$bin/createdb" -h 127.0.0.1 -p "$port" -U nabber nabber || return 1
    fi
}

pg_cluster_stop() {
    local dir=$1 bin
    bin=$(pg_bin_dir) || return 1
    [ -f "$dir/pg/postmaster.pid" ] || return 0
    pg_as_owner "$bin/pg_ctl" -D "$dir/pg" -m fast -w -t 60 stop >/dev/null 2>&1 || true
}

pg_cluster_url() {
    local dir=$1 port=$2
    echo "host=127.0.0.1 port=$port dbname=nabber user=nabber password=$(cat "$dir/password")"
}

# psql on the cluster's database (the load measure's checks).
pg_cluster_psql() {
    local dir=$1 bin
    shift
    bin=$(pg_bin_dir) || return 1
    PGPASSWORD=$(cat "$dir/password") "$bin/psql" -h 127.0.0.1 -p "$(cat "$dir/port")" -U nabber -d nabber -v ON_ERROR_STOP=1 "$@"
}
