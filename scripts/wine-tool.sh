#!/usr/bin/env bash
# Runs a Windows build tool (effect compiler, picture maker) under Wine, without a display.
# The tools get a prefix of their own beside the test prefix: a Wine server started without a
# display outlives the tool for a few seconds, and a test session starting on the same prefix
# meanwhile would get its windowless desktop. The prefix is made on first use, under a lock
# because parallel build steps may all arrive at once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"
export QUORRIX_WINEPREFIX="$WINEPREFIX-tools"
source "$here/wine-env.sh"
mkdir -p "$(dirname "$WINEPREFIX")"
flock "$WINEPREFIX.lock" "$here/wine-prefix.sh"
DISPLAY= exec wine "$@"
