#!/usr/bin/env bash
# Builds nabber-ned-server_<version>_<arch>.deb from a build folder: the
# server component laid out under a scratch root, its library dependencies
# found by dpkg-shlibdeps, the settings file kept as a conffile.
# Usage: make-deb.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
build=$1
out=$2
version=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/root"

DESTDIR="$stage" cmake --install "$build" --component server --prefix /usr >/dev/null
libdir=$(find "$stage/usr" -type d -name nabber-ned-server -path '*/lib*' | head -n 1)
[ -n "$libdir" ] || { echo "make-deb.sh: the server's libraries were not installed" >&2; exit 1; }
strip --strip-unneeded "$stage/usr/bin/nabber-server" "$libdir"/*.so

# dpkg-shlibdeps reads a debian/control; a minimal one is enough.
mkdir -p "$work/src/debian"
printf 'Source: nabber-ned-server\n\nPackage: nabber-ned-server\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -l"$libdir" "$stage/usr/bin/nabber-server" "$libdir"/*.so 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { cat "$work/shlibdeps.log" >&2; echo "make-deb.sh: no dependencies found" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: nabber-ned-server
Version: $version
Architecture: $arch
Maintainer: Oxlumen <maintainers@users.noreply.c-seed-fc76d0f4.example>
Section: games
Priority: optional
Depends: $depends, adduser
Recommends: postgresql
Description: online services of Nabber Ned
 Leaderboards across players, achievements, saves across devices and the
 time for the daily rewards, over HTTP with JSON, kept in PostgreSQL.
 Several servers can share one database behind a load balancer.
CONTROL
echo /etc/nabber-ned-server/server.conf >"$stage/DEBIAN/conffiles"
install -m 755 "$here/postinst" "$stage/DEBIAN/postinst"
chmod 640 "$stage/etc/nabber-ned-server/server.conf"
deb="$out/nabber-ned-server_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage" "$deb" >/dev/null
echo "$deb"
