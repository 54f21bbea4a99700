#!/usr/bin/env bash
# Builds the saver and plays it in its test window (/t), on $DISPLAY when there is one, else on
# a private Xvfb display. Saves a few screenshots into the folder it names at the end.
#   scripts/run.sh [SECONDS]     (default 20)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
"$root/scripts/setup.sh"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Quorrix

shots="$root/build/screenshots/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$shots"
play() {
    "$root/scripts/wine-exec.sh" "$root/build/windows/shell/Quorrix.scr" /t &
    local saver=$!
    local interval=$(( seconds / 4 > 0 ? seconds / 4 : 1 ))
    for shot in 1 2 3 4; do
        sleep "$interval"
        import -window root "$shots/frame-$shot.png" 2>/dev/null || true
    done
    kill "$saver" 2>/dev/null || true
    wait "$saver" 2>/dev/null || true
}
export -f play
export root seconds shots
if [ -n "${DISPLAY:-}" ]; then
    "$root/scripts/wine-session.sh" bash -c play
else
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$root/scripts/wine-session.sh" bash -c play
fi
echo "Screenshots: $shots"
