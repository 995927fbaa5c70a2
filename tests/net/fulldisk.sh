#!/bin/sh
# Mounts (or unmounts) a 1 MB tmpfs for the full-disk download tests. Where the
# machine refuses the mount, this fixture ends as skipped (status 77) with the
# reason, which it also leaves in fulldisk.refused for the tests' own skip lines.
set -u
services=$2
dir="$services/fulldisk"
case "$1" in
  mount)
    mkdir -p "$dir"
    rm -f "$services/fulldisk.refused"
    if ! mountpoint -q "$dir"; then
      if ! err=$(mount -t tmpfs -o size=1m torva-fulldisk "$dir" 2>&1); then
        err=$(printf '%s' "$err" | tr -s '\n\t ' '   ')
        why="mounting a 1 MB tmpfs on $dir was refused: ${err:-no reason given}"
        echo "$why" > "$services/fulldisk.refused"
        echo "skipped: $why"
        exit 77
      fi
    fi
    touch "$dir/.mounted"
    ;;
  umount)
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    ;;
esac
exit 0
