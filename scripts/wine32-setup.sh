#!/usr/bin/env bash
# Prepares a 32-bit Wine for the i686 executables in the dependency cache.
#
# This kernel runs no 32-bit code, so Debian's i386 Wine runs under user-mode
# emulation (qemu-i386-static). Nothing is installed on the machine: the i386
# packages come through an apt state of their own and are unpacked into a
# private tree, and the emulator is unpacked from its package.
# The host's wine64 server serves the 32-bit clients, so the i386 Wine must be
# the same version as the host's.
#
# Prints the folder of the ready tree (its wine32.env is read by wine32-run.sh).
# Idempotent: the tree is keyed by the Wine and emulator versions and by this
# script and its shim, and is reused while they stay the same.
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${TORVA_DEPS_CACHE:-/var/cache/torva-deps}
log() { printf '[wine32-setup] %s\n' "$*" >&2; }

wine_ver=$(dpkg-query -W -f='${Version}' wine64)
key=$(cat "$0" "$here"/scripts/wine32-shim.c "$here"/scripts/wine-run.sh \
      | sha256sum | cut -c1-12)
base="$cache/wine32"
apt_dir="$base/apt"

# ---- a private apt state for the i386 architecture ----
apt_i386() {
  apt-get -q \
    -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/status" \
    -o Dir::Cache="$apt_dir/cache" \
    -o Dir::Etc::sourcelist="$apt_dir/sources.list" \
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
    -o Dir::Etc::preferencesparts="$apt_dir/preferences.d" \
    -o APT::Architecture=i386 -o APT::Architectures::=i386 \
    -o APT::Install-Recommends=false -o APT::Install-Suggests=false \
    "$@"
}

init_apt() {
  [ -f "$apt_dir/.updated" ] && return
  log "private apt state for i386 in $apt_dir"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" \
           "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/debs"
  : >"$apt_dir/status"; : >"$apt_dir/sources.list"
  # The machine's binary sources, read for another architecture.
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/' "$f" \
      >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  [ -f /etc/apt/sources.list ] && grep -E '^deb ' /etc/apt/sources.list >"$apt_dir/sources.list" || true
  apt_i386 update >&2
  touch "$apt_dir/.updated"
}

# fetch_i386 DIR PKG...: downloads PKG and their closure (as resolved on an
# empty system) into DIR.
fetch_i386() {
  local dir=$1; shift
  local list
  list=$(apt_i386 install -s "$@" | awk '/^Inst /{print $2 "=" substr($3, 2)}')
  [ -n "$list" ] || { log "no i386 packages resolved for $*"; return 1; }
  log "fetching $(wc -w <<<"$list") i386 packages"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  (cd "$dir" && apt_i386 download $list >&2)
}

# ---- the emulator, unpacked from its package ----
fetch_qemu() {
  local dir="$base/qemu" deb ver
  ver=$(apt-cache policy qemu-user-static | awk '/Candidate:/{print $2}')
  if [ ! -x "$dir/$ver/qemu-i386-static" ]; then
    log "fetching qemu-user-static $ver"
    rm -rf "$dir/$ver.tmp"; mkdir -p "$dir/$ver.tmp/deb"
    (cd "$dir/$ver.tmp/deb" && apt-get download -q "qemu-user-static=$ver" >&2)
    deb=$(ls "$dir/$ver.tmp/deb"/*.deb)
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$dir/$ver.tmp" ./usr/bin/qemu-i386-static
    mv "$dir/$ver.tmp/usr/bin/qemu-i386-static" "$dir/$ver.tmp/"
    rm -rf "$dir/$ver.tmp/deb" "$dir/$ver.tmp/usr"
    rm -rf "${dir:?}/$ver"; mv "$dir/$ver.tmp" "$dir/$ver"
  fi
  echo "$dir/$ver/qemu-i386-static"
}

# The preloader's first loadable segment holds only its build-id note, far
# below its code: the emulator reserves the whole span between them, which
# leaves no room for the Wine libraries. The segment becomes a null entry.
drop_note_segment() {
  python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
assert data[:4] == b'\x7fELF' and data[4] == 1, 'not a 32-bit ELF file'
phoff, = struct.unpack_from('<I', data, 28)
phentsize, phnum = struct.unpack_from('<HH', data, 42)
loads = [i for i in range(phnum) if struct.unpack_from('<I', data, phoff + i * phentsize)[0] == 1]
first = phoff + loads[0] * phentsize
p_type, p_offset, p_vaddr, p_paddr, p_filesz, p_memsz, p_flags = struct.unpack_from('<7I', data, first)
assert p_flags & 1 == 0 and p_filesz < 0x1000, 'first segment is not the note: %#x' % p_vaddr
struct.pack_into('<I', data, first, 0)
open(path, 'wb').write(data)
PY
}

build_tree() {
  local tree=$1 qemu=$2 root="$1/root" d
  log "unpacking the i386 packages into $tree"
  rm -rf "$tree.tmp"; mkdir -p "$tree.tmp/root"
  for d in "$apt_dir/debs/wine-$wine_ver"/*.deb; do dpkg-deb -x "$d" "$tree.tmp/root"; done
  rm -rf "$tree.tmp/root/usr/share/doc" "$tree.tmp/root/usr/share/man" "$tree.tmp/root/usr/share/locale"
  cp "$qemu" "$tree.tmp/qemu-i386-static"
  mv "$tree.tmp" "$tree"

  # (1) the preloader, runnable by the emulator
  cp "$root/usr/lib/wine/wine-preloader.static" "$root/usr/lib/wine/wine-preloader.real"
  drop_note_segment "$root/usr/lib/wine/wine-preloader.real"
  # (2) Wine execs <bindir>/wine-preloader for every new process; the kernel
  # would refuse the 32-bit file, so that name runs the emulator on it.
  rm -f "$root/usr/lib/wine/wine-preloader"
  cat >"$root/usr/lib/wine/wine-preloader" <<SH
#!/bin/sh
exec "$tree/qemu-i386-static" -L "$root" "$root/usr/lib/wine/wine-preloader.real" "\$@"
SH
  chmod +x "$root/usr/lib/wine/wine-preloader"
  # (3) the tree's own library cache, or the host's 64-bit libraries are found
  mkdir -p "$root/etc"
  echo 'include /etc/ld.so.conf.d/*.conf' >"$root/etc/ld.so.conf"
  ldconfig -r "$root"
  # (4) the builtin DLLs and the programs load zlib1.dll from the system folders
  cp "$root/usr/i686-w64-mingw32/lib/zlib1.dll" "$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  # (5), (6) the shim, preloaded into every process
  i686-linux-gnu-gcc -shared -fPIC -O2 -Wall -Wextra -fno-stack-protector \
    -o "$root/usr/lib/i386-linux-gnu/torva-wine32-shim.so" "$here/scripts/wine32-shim.c"
  echo /usr/lib/i386-linux-gnu/torva-wine32-shim.so >"$root/etc/ld.so.preload"
  # The host's server serves the 32-bit clients (the tree's own wineserver
  # script already picks wineserver64 where it exists).
  # The loader as the host runs it: the preloader script on the tree's wine.
  cat >"$tree/wine" <<SH
#!/bin/sh
exec "$root/usr/lib/wine/wine-preloader" /usr/lib/wine/wine "\$@"
SH
  chmod +x "$tree/wine"
  cat >"$tree/wine32.env" <<ENV
WINE32_TREE='$tree'
WINE32_WINE='$tree/wine'
WINE32_ZLIB='$root/usr/i686-w64-mingw32/lib/zlib1.dll'
ENV
  touch "$tree/.done"
}

main() {
  local qemu tree
  command -v i686-linux-gnu-gcc >/dev/null || {
    log "installing the i386 C compiler for the shim"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      gcc-i686-linux-gnu libc6-dev-i386-cross >&2
  }
  init_apt
  if [ ! -f "$apt_dir/debs/wine-$wine_ver/.fetched" ]; then
    fetch_i386 "$apt_dir/debs/wine-$wine_ver" "wine32=$wine_ver" "libwine=$wine_ver" "wine32-preloader=$wine_ver"
    touch "$apt_dir/debs/wine-$wine_ver/.fetched"
  fi
  qemu=$(fetch_qemu)
  tree="$base/tree-$(printf %s "$wine_ver-$(basename "$(dirname "$qemu")")" | tr -c "A-Za-z0-9.\n-" _)-$key"
  if [ ! -f "$tree/.done" ]; then
    rm -rf "$tree"
    build_tree "$tree" "$qemu"
  fi
  ln -sfn "$(basename "$tree")" "$base/current"
  # A made prefix that wine32-run.sh copies for each new build folder: making
  # one under the emulator takes minutes.
  if [ ! -f "$tree/prefix/system.reg" ]; then
    log "making the template prefix"
    rm -rf "$tree/prefix" "$tree/prefix.tmp"
    TORVA_WINEPREFIX="$tree/prefix.tmp" TORVA_WINE32_TEMPLATE= "$here/scripts/wine32-run.sh" --init >&2
    WINEPREFIX="$tree/prefix.tmp" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    rm -f "$tree/prefix.tmp.lock"
    mv "$tree/prefix.tmp" "$tree/prefix"
  fi
  # Trees of other versions are not used again.
  find "$base" -maxdepth 1 -name 'tree-*' ! -name "$(basename "$tree")" -exec rm -rf {} +
  echo "$tree"
}

main "$@"
