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
play=("$root/scripts/wine-session.sh" "$root/scripts/play-window.sh" "$seconds" "$shots")
if [ -n "${DISPLAY:-}" ]; then
    "${play[@]}"
else
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "${play[@]}"
fi
echo "Screenshots: $shots"
