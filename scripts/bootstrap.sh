#!/usr/bin/env bash
# Installs the toolchain and builds the third-party libraries for both Windows
# targets. Idempotent: packages already present and libraries already built
# (keyed by target and version in the cache folder) are skipped.
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${TORVA_DEPS_CACHE:-/var/cache/torva-deps}
jobs=$(nproc)

log() { printf '[bootstrap] %s\n' "$*"; }

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix
  mingw-w64-tools binutils-mingw-w64 libz-mingw-w64-dev
  wine64 xvfb xauth x11-utils imagemagick
  cmake ninja-build make perl dpkg-dev pkg-config
  googletest openssl python3 python3-cryptography osslsigncode softhsm2 libengine-pkcs11-openssl
  hyperfine curl ca-certificates xdotool
  fonts-wqy-microhei optipng python3-pil
  gcc-i686-linux-gnu libc6-dev-i386-cross
  # The publisher's statistics service: its event loop, its store for scale,
  # the dashboard's charts and the browser that tests them.
  python3-uvloop clickhouse-server libjs-chart.js chromium chromium-driver python3-selenium
  clang libclang-rt-14-dev llvm  # the fuzz targets of tests/fuzz: libFuzzer, sanitizers, symbolizer
  winbind  # ntlm_auth: Wine's NTLM security provider runs it
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # wine32 cannot run on this kernel and breaks the wine wrapper: never keep it.
  if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q wine32
  fi
}

ensure_deb_src() {
  local f=/etc/apt/sources.list.d/torva-deb-src.sources
  [ -f "$f" ] && return
  log "adding deb-src entries"
  # Mirror every configured binary suite as a source suite.
  sed -n 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/; /^#/d; p' \
    /etc/apt/sources.list.d/debian.sources 2>/dev/null > "$f.tmp" || true
  if [ ! -s "$f.tmp" ]; then
    cat > "$f.tmp" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  mv "$f.tmp" "$f"
  apt-get update -q
}

# fetch_source PKG -> prints the unpacked source directory (cached per version).
# Tries the source versions newest first: a mirror may list a version whose
# files it does not carry.
fetch_source() {
  local pkg=$1 v dir
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/{print $2}' | sort -u \
             | while read -r x; do echo "$x"; done | sort_versions_desc); do
    dir="$cache/src/$pkg-$v"
    if [ -f "$dir/.fetched" ]; then echo "$dir/tree"; return; fi
    rm -rf "$dir"; mkdir -p "$dir"
    if (cd "$dir" && apt-get source -q --download-only "$pkg=$v" >/dev/null 2>&1 \
        && dpkg-source -x --no-check ./*.dsc tree >/dev/null); then
      touch "$dir/.fetched"; echo "$dir/tree"; return
    fi
    log "source $pkg $v unavailable, trying an older one" >&2
    rm -rf "$dir"
  done
  log "no source package for $pkg" >&2; return 1
}

sort_versions_desc() {
  local all=() v i j t
  while read -r v; do all+=("$v"); done
  for ((i = 0; i < ${#all[@]}; i++)); do
    for ((j = i + 1; j < ${#all[@]}; j++)); do
      if dpkg --compare-versions "${all[j]}" gt "${all[i]}"; then
        t=${all[i]}; all[i]=${all[j]}; all[j]=$t
      fi
    done
  done
  printf '%s\n' "${all[@]}"
}

prefix_for() { echo "$cache/$1/$2"; }

# The shipped executable is the i686 build: its C libraries are optimised for
# size and carry no unwind tables (no exception passes through C code, and on
# PE an object's .eh_frame keeps every function of that object alive against
# the linker's section garbage collection).
size_recipe=os1  # bump when size_cflags changes, so that old builds are not reused
size_cflags() { [ "$1" = i686 ] && echo "-Os -fno-asynchronous-unwind-tables" || true; }

# cache_key ARCH VERSION [RECIPE_REVISION] -> the folder name of one library
# build: bump a library's revision whenever its recipe changes.
cache_key() {
  local key=$2${3:+-$3}
  [ -n "$(size_cflags "$1")" ] && key+="-$size_recipe"
  echo "$key"
}

build_openssl() {
  local arch=$1 src ver pfx conf size_flags
  src=$(fetch_source openssl); ver=$(basename "$(dirname "$src")")
  size_flags=$(size_cflags "$arch")
  pfx=$(prefix_for "$arch" "$(cache_key "$arch" "$ver")")
  [ -f "$pfx/.done" ] && { echo "$pfx"; return; }
  log "building $ver for $arch" >&2
  case $arch in x86_64) conf=mingw64;; i686) conf=mingw;; esac
  local b; b="$cache/build/$arch/$(basename "$pfx")"; rm -rf "$b"; mkdir -p "$(dirname "$b")"; cp -a "$src" "$b"
  # Flags after the target's own ones win (-Os over -O3).
  # shellcheck disable=SC2086
  (cd "$b" && ./Configure "$conf" --cross-compile-prefix="$arch-w64-mingw32-" \
      no-shared no-asm no-tests no-engine no-module no-dso \
      --prefix="$pfx" --libdir=lib $size_flags \
      ${size_flags:+-ffunction-sections -fdata-sections} >/dev/null \
    && make -j"$jobs" build_libs >/dev/null && make install_dev >/dev/null) >&2
  rm -rf "$b"; touch "$pfx/.done"; echo "$pfx"
}

cmake_dep() {  # cmake_dep ARCH SRC PREFIX [cmake args...]
  local arch=$1 src=$2 pfx=$3; shift 3
  local b="$cache/build/$arch/$(basename "$pfx")"; rm -rf "$b"; mkdir -p "$(dirname "$b")"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-$arch.cmake" \
    -DCMAKE_INSTALL_PREFIX="$pfx" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" \
    -DCMAKE_CXX_FLAGS="-ffunction-sections -fdata-sections" "$@" >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null
  cmake --install "$b" >/dev/null
  rm -rf "$b"
}

# HTTP and HTTPS (the system's TLS) through HTTP or SOCKS5 proxies with basic
# authentication, or NTLM and Negotiate through the system's security
# provider (the user's own account): everything else is left out. This
# version has one switch for NTLM's and Negotiate's prerequisite, CRYPTO_AUTH,
# which brings the digest and request-signing schemes along; verbose strings,
# the options table, the date parser, HSTS and DNS shuffling serve nothing
# here. This version's build files take no switch of their own for the last
# three, so they are defined for the compiler.
curl_recipe=r3
build_curl() {
  local arch=$1 src ver pfx size_flags
  src=$(fetch_source curl); ver=$(basename "$(dirname "$src")")
  pfx=$(prefix_for "$arch" "$(cache_key "$arch" "$ver" "$curl_recipe")")
  size_flags=$(size_cflags "$arch")
  [ -f "$pfx/.done" ] && { echo "$pfx"; return; }
  log "building $ver for $arch" >&2
  cmake_dep "$arch" "$src" "$pfx" \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_DISABLE_LDAP=ON \
    -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_COOKIES=ON -DCURL_DISABLE_ALTSVC=ON \
    -DCURL_DISABLE_HSTS=ON -DCURL_DISABLE_NTLM=OFF -DCURL_DISABLE_CRYPTO_AUTH=OFF \
    -DCURL_WINDOWS_SSPI=ON \
    -DCURL_DISABLE_MIME=ON -DCURL_DISABLE_NETRC=ON -DCURL_DISABLE_VERBOSE_STRINGS=ON \
    -DCURL_DISABLE_LIBCURL_OPTION=ON -DCURL_DISABLE_PARSEDATE=ON \
    -DCURL_DISABLE_PROGRESS_METER=ON -DCURL_DISABLE_DOH=ON -DENABLE_IPV6=ON \
    ${size_flags:+-DCMAKE_BUILD_TYPE=MinSizeRel} \
    -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections $size_flags \
      -DCURL_DISABLE_HSTS -DCURL_DISABLE_GETOPTIONS -DCURL_DISABLE_SHUFFLE_DNS" >&2
  touch "$pfx/.done"; echo "$pfx"
}

build_tinyxml() {
  local arch=$1 src ver pfx
  src=$(fetch_source tinyxml); ver=$(basename "$(dirname "$src")")-nostl
  pfx=$(prefix_for "$arch" "$ver")
  [ -f "$pfx/.done" ] && { echo "$pfx"; return; }
  log "building $ver for $arch" >&2
  # Upstream ships no build file usable for a static cross build; compile the four
  # units. Without TIXML_USE_STL: its iostream operators would pull the C++ locale
  # machinery (about 800 KB) into the executable.
  local b="$cache/build/$arch/$ver"; rm -rf "$b"; mkdir -p "$b" "$pfx/lib" "$pfx/include"
  cp "$src"/tiny*.cpp "$src"/tiny*.h "$b/"
  # Debian's header forces TIXML_USE_STL on; take that back out.
  awk 'done == 0 && /^#ifndef TIXML_USE_STL/ {skip = 1}
       skip && /^#endif/ {skip = 0; done = 1; next}
       !skip' "$src/tinyxml.h" > "$b/tinyxml.h"
  if grep -q 'define TIXML_USE_STL' "$b/tinyxml.h"; then log "cannot turn TIXML_USE_STL off" >&2; return 1; fi
  for f in tinyxml tinyxmlparser tinyxmlerror tinystr; do
    "$arch-w64-mingw32-g++-posix" -Os -ffunction-sections -fdata-sections \
      -c "$b/$f.cpp" -o "$b/$f.o" >&2
  done
  "$arch-w64-mingw32-ar" rcs "$pfx/lib/libtinyxml.a" "$b"/*.o
  cp "$b/tinyxml.h" "$b/tinystr.h" "$pfx/include/"
  rm -rf "$b"; touch "$pfx/.done"; echo "$pfx"
}

build_gtest() {
  local arch=$1 ver pfx
  ver=googletest-$(dpkg-query -W -f='${Version}' googletest)
  pfx=$(prefix_for "$arch" "$ver")
  [ -f "$pfx/.done" ] && { echo "$pfx"; return; }
  log "building $ver for $arch" >&2
  cmake_dep "$arch" /usr/src/googletest "$pfx" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON >&2
  touch "$pfx/.done"; echo "$pfx"
}

build_target() {
  local arch=$1 env="$cache/$1/deps.cmake"
  local ossl curl txml gt
  ossl=$(build_openssl "$arch")
  curl=$(build_curl "$arch")
  txml=$(build_tinyxml "$arch")
  gt=$(build_gtest "$arch")
  cat > "$env.tmp" <<CM
# Generated by scripts/bootstrap.sh: where the static dependencies of $arch live.
set(TORVA_OPENSSL_ROOT "$ossl")
set(TORVA_CURL_ROOT "$curl")
set(TORVA_TINYXML_ROOT "$txml")
set(TORVA_GTEST_ROOT "$gt")
CM
  mv "$env.tmp" "$env"
}

main() {
  install_packages
  ensure_deb_src
  mkdir -p "$cache"
  local targets=("$@"); [ ${#targets[@]} -gt 0 ] || targets=(x86_64 i686)
  for t in "${targets[@]}"; do build_target "$t"; done
  log "dependencies ready in $cache"
}

main "$@"
