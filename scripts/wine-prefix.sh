#!/usr/bin/env bash
# Creates the project's Wine prefix once, with the crash dialog turned off.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ -f "$WINEPREFIX/.quorrix-ready" ]; then
    exit 0
fi
mkdir -p "$WINEPREFIX"
# Creating the prefix needs no display; keep Wine from looking for one.
DISPLAY= wineboot -i >/dev/null 2>&1
DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.quorrix-ready"
