# Sourced: the environment of the project's own Wine prefix. Never the user's ~/.wine.
QUORRIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${QUORRIX_WINEPREFIX:-$QUORRIX_ROOT/build/wine-prefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
