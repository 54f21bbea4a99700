#!/usr/bin/env bash
# Plays the built saver in its test window for a while and takes four screenshots of the display.
#   play-window.sh SECONDS FOLDER
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="$1"
shots="$2"
"$root/scripts/wine-exec.sh" "$root/build/windows/shell/Quorrix.scr" /t &
saver=$!
interval=$(( seconds / 4 > 0 ? seconds / 4 : 1 ))
for shot in 1 2 3 4; do
    sleep "$interval"
    import -window root "$shots/frame-$shot.png" 2>/dev/null || true
done
kill "$saver" 2>/dev/null
wait "$saver" 2>/dev/null
exit 0
