#!/usr/bin/env bash
# Builds both presets and runs every test: the native build under AddressSanitizer and UBSan
# (with a short fuzzing run), the Windows build under Wine on a private Xvfb display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh"

jobs="$(nproc)"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

status=0
echo "== native tests"
ctest --preset native -j "$jobs" || status=1

if [ -x build/native/tests/fuzz/document-fuzz ]; then
    echo "== fuzzing briefly"
    "$root/scripts/fuzz.sh" 20 || status=1
fi

echo "== Windows tests under Wine"
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$root/scripts/wine-session.sh" \
    ctest --preset windows -j "$jobs" || status=1
exit $status
