#!/bin/sh
# Mounts (or unmounts) a 1 MB tmpfs for the full-disk download tests. Without
# the right to mount, the tests that need it skip themselves.
set -u
dir="$2/fulldisk"
case "$1" in
  mount)
    mkdir -p "$dir"
    if ! mountpoint -q "$dir"; then
      mount -t tmpfs -o size=1m torva-fulldisk "$dir" 2>/dev/null || exit 0
    fi
    touch "$dir/.mounted"
    ;;
  umount)
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    ;;
esac
exit 0
