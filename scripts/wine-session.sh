#!/usr/bin/env bash
# Runs a command with one wineserver kept alive for its whole length and sound routed to an
# ALSA file sink (build/audio/default.wav), on the display it was given.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

audio_dir="${QUORRIX_AUDIO_DIR:-$WINEPREFIX-audio}"
mkdir -p "$audio_dir"
export QUORRIX_AUDIO_DIR="$audio_dir"
alsa_conf="$audio_dir/asound.conf"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "wav" }\npcm.null { type null }\nctl.!default { type hw; card 0 }\n' \
    "$audio_dir/default.wav" > "$alsa_conf"
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$alsa_conf"

wineserver -p
# Start Wine's own services now, detached from our output: a service started by the first test
# would otherwise hold CTest's output pipe open after the test ends.
wineboot -u </dev/null >/dev/null 2>&1
"$@"
status=$?
wineserver -k 2>/dev/null
exit $status
