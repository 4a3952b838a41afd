#!/usr/bin/env bash
# The browser build: the game as build-web/nabber.html (WebAssembly).
#   scripts/web.sh           installs what is missing, builds the libraries and the game
#   scripts/web.sh serve [PORT]  serves build-web/ on 127.0.0.1 (default port 8000), precompressed
#   scripts/web.sh test      serves build-web/ on 127.0.0.1 and plays it in headless Chromium
#   scripts/web.sh devices   only its checks across devices (the page and a desktop data folder)
#   scripts/web.sh measure   the page's compressed size and the frame time of a 500-floor level
#   scripts/web.sh bench     bench_level's level frame (50 and 500 floors) timed in headless
#                            Chromium, beside build/bin/bench_level's native figures
# Every library comes from Debian's source packages, built with emcmake into
# build-web/prefix; emscripten's ports would download and are never used.
# A second run reuses what is built. NABBER_WEB_JOBS sets the parallelism.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
out="${NABBER_WEB_DIR:-$root/build-web}"
want="${1:-build}"
jobs="${NABBER_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
prefix="$out/prefix"
src="$out/src"
deps="$out/deps"

export EMCC_CORES="$jobs"
# emscripten's JavaScript tools need Debian's node modules (acorn), which a
# node from elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# The source packages, through a private apt configuration with deb-src
# entries: the system's own sources and lists stay as they are.
fetch_sources() {
  local apt_dir="$out/apt"
  mkdir -p "$apt_dir/lists/partial" "$src"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
  local opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
              -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Get::List-Cleanup=0")
  [ "$(id -u)" -ne 0 ] && opts+=(-o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
  local need=()
  for p in libsdl2 libsdl2-ttf libsdl2-mixer libsdl2-image freetype box2d sqlite3; do
    ls "$src/${p}_"*.dsc >/dev/null 2>&1 || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    apt-get "${opts[@]}" update
    (cd "$src" && apt-get "${opts[@]}" source --download-only "${need[@]}")
  fi
}

# Unpacks a source package's upstream tarball once; prints the folder.
unpack() {
  local pkg="$1" dir="$2"
  if [ ! -d "$src/$dir" ]; then
    local tarball
    tarball="$(ls "$src/${pkg}_"*.orig.tar.* | grep -v -e '\.asc$' -e 'orig-' | head -n1)"
    tar -C "$src" -xf "$tarball"
  fi
  echo "$src/$dir"
}

# Builds one CMake project into the prefix unless its stamp says it is done.
cmake_dep() {
  local name="$1" dir="$2"; shift 2
  [ -f "$deps/$name.done" ] && return 0
  echo "== $name"
  emcmake cmake -S "$dir" -B "$deps/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log"
  cmake --build "$deps/$name" -j "$jobs" >>"$deps/$name.log"
  cmake --install "$deps/$name" >>"$deps/$name.log"
  touch "$deps/$name.done"
}

build_deps() {
  mkdir -p "$deps" "$prefix/include" "$prefix/lib"
  cmake_dep sdl2 "$(unpack libsdl2 SDL2-2.26.5)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_dep freetype "$(unpack freetype freetype-2.12.1)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep sdl2_ttf "$(unpack libsdl2-ttf SDL2_ttf-2.20.1)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
  cmake_dep sdl2_mixer "$(unpack libsdl2-mixer SDL2_mixer-2.6.2)" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
  # PNG writing for screenshots through the library's own deflate, without libpng.
  cmake_dep sdl2_image "$(unpack libsdl2-image SDL2_image-2.6.3)" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
  cmake_dep box2d "$(unpack box2d box2d-2.4.1)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
  if [ ! -f "$deps/sqlite3.done" ]; then
    echo "== sqlite3"
    # The amalgamation is generated with the host's tools, then compiled for the browser.
    local dir; dir="$(unpack sqlite3 sqlite3-3.40.1)"
    mkdir -p "$deps/sqlite3"
    (cd "$deps/sqlite3" && { [ -f Makefile ] || "$dir/configure" --disable-tcl >configure.log; } &&
      make sqlite3.c >make.log)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$deps/sqlite3/sqlite3.c" \
      -o "$deps/sqlite3/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite3/sqlite3.o"
    cp "$deps/sqlite3/sqlite3.h" "$deps/sqlite3/sqlite3ext.h" "$prefix/include/"
    touch "$deps/sqlite3.done"
  fi
  # nlohmann-json is header-only: the system's headers and package config are
  # copied into the prefix (the config finds its headers relative to itself).
  if [ ! -d "$prefix/include/nlohmann" ]; then
    mkdir -p "$prefix/share/cmake"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
    cp -r /usr/include/nlohmann "$prefix/include/"
  fi
}

# Builds one target of the game's build (nabber by default).
build_game() {
  local target="${1:-nabber}"
  local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  # Build-time tools (sfxgen) run under node; the emulator emcmake would pick
  # passes an option newer node refuses.
  emcmake cmake -S "$root" -B "$out/game" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DCMAKE_BUILD_TYPE=Release -DNABBER_BUILD_TESTS=OFF \
    -DNABBER_BUILD_BENCH=ON -DNABBER_FUZZ=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DNABBER_WEB_PREFIX="$prefix" -DNABBER_WEB_FONT="$font" -DNABBER_WEB_OUTPUT="$out" \
    -DNABBER_WERROR="${NABBER_WERROR:-0}" >/dev/null
  cmake --build "$out/game" -j "$jobs" --target "$target"
}

web_tests() {
  local dir="$root/web/test"
  if [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    # Only the pinned puppeteer-core: it never downloads a browser.
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  fi
  NABBER_WEB_DIR="$out" node "$dir/run.mjs" "$@"
}

case "$want" in
  build)
    install_missing $(grep -hv '^\s*#' "$here/packages-web.txt")
    fetch_sources
    build_deps
    build_game
    echo "Built $out/nabber.html"
    ;;
  test|measure|devices)
    install_missing $(grep -hv '^\s*#' "$here/packages-web-test.txt")
    command -v npm >/dev/null || install_missing npm
    [ -f "$out/nabber.html" ] || { echo "no $out/nabber.html: run scripts/web.sh first" >&2; exit 1; }
    web_tests "$want"
    ;;
  serve)
    command -v node >/dev/null || install_missing nodejs
    [ -f "$out/nabber.html" ] || { echo "no $out/nabber.html: run scripts/web.sh first" >&2; exit 1; }
    exec node "$root/web/serve.mjs" "$out" "${2:-8000}"
    ;;
  bench)
    install_missing $(grep -hv '^\s*#' "$here/packages-web-test.txt")
    command -v npm >/dev/null || install_missing npm
    [ -d "$prefix/lib" ] || { echo "no $prefix: run scripts/web.sh first" >&2; exit 1; }
    build_game bench_level_web
    native="${NABBER_BUILD_DIR:-$root/build}/bin/bench_level"
    native_json=""
    if [ -x "$native" ]; then
      native_json="$(mktemp)"
      trap 'rm -f "$native_json"' EXIT
      "$native" --benchmark_filter='BM_LevelFrame/' --benchmark_format=json >"$native_json"
    else
      echo "no $native: the native column stays empty (build the native tree for it)"
    fi
    NABBER_NATIVE_BENCH="$native_json" web_tests bench
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve [PORT]|test|devices|measure|bench]" >&2
    exit 2
    ;;
esac
