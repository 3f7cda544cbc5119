#!/bin/sh
# Starts the installed game with its shared data, found beside this launcher
# (PREFIX/games/zupi: the game in PREFIX/lib/games/zupi, its data in
# PREFIX/share/games/zupi).
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
: "${ZUPI_ASSETS:=$prefix/share/games/zupi/assets}"
: "${ZUPI_VOICES:=$prefix/share/games/zupi/voices}"
export ZUPI_ASSETS ZUPI_VOICES
exec "$prefix/lib/games/zupi/zupi" "$@"
