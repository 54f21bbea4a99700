#!/usr/bin/env bash
# Runs a Windows build tool (effect compiler, picture maker) in the project's Wine prefix. The
# build runs before any display exists, so the tool gets none; the prefix is made first when
# missing, under a lock because parallel build steps may all arrive at once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"
mkdir -p "$(dirname "$WINEPREFIX")"
flock "$WINEPREFIX.lock" "$here/wine-prefix.sh"
DISPLAY= exec wine "$@"
