#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows build's programs under wine64 in a private wine prefix, with no display and
# without wine's own messages.
#
#   wine.sh POINTER WINE64 WINESERVER --setup      makes a fresh prefix in a temporary folder
#                                                  and writes its path into the file POINTER
#   wine.sh POINTER WINE64 WINESERVER --cleanup    stops the prefix's wine server, removes it
#   wine.sh POINTER WINE64 WINESERVER PROGRAM.exe [ARGS...]
#   wine.sh POINTER WINE64 WINESERVER --env COMMAND [ARGS...]
#                                                  runs a command (a script that starts Windows
#                                                  programs itself) with WINE64 and WINEPREFIX set
#
# The prefix is made once per test run (the ctest fixture WinePrefix), as wineboot takes 10 to
# 60 seconds; every program of the run shares it and its wine server.
set -euo pipefail

pointer=$1
wine64=$2
wineserver=$3
shift 3

export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made; the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_prefix() {
  local prefix=$1
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    WINEPREFIX="$prefix" "$wineserver" -w 2>/dev/null || true
    rm -rf "$prefix"
  fi
}

case "${1:-}" in
  --setup)
    # A prefix that an interrupted run left behind goes first.
    [ -f "$pointer" ] && stop_prefix "$(cat "$pointer")"
    rm -f "$pointer"
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/tidelark-wine.XXXXXX")
    if ! WINEPREFIX="$prefix" "$wine64" wineboot -i >"$prefix.log" 2>&1; then
      cat "$prefix.log" >&2
      rm -f "$prefix.log"
      stop_prefix "$prefix"
      exit 1
    fi
    rm -f "$prefix.log"
    echo "$prefix" >"$pointer"
    echo "wine prefix made: $prefix"
    ;;
  --cleanup)
    [ -f "$pointer" ] && stop_prefix "$(cat "$pointer")"
    rm -f "$pointer"
    ;;
  *)
    if [ ! -f "$pointer" ]; then
      echo "wine.sh: no wine prefix (the test WinePrefix.Setup makes it)" >&2
      exit 1
    fi
    WINEPREFIX=$(cat "$pointer")
    export WINEPREFIX WINE64="$wine64"
    if [ "$1" = --env ]; then
      shift
      exec "$@"
    fi
    exec "$wine64" "$@"
    ;;
esac
