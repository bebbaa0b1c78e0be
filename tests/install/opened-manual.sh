#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the address the tool's editor opens for "Manual": the tool runs 'editor' on a private
# Xvfb, xdotool clicks the (i) button and chooses the menu's third entry, and a stand-in xdg-open
# on PATH writes down the address it is given. Exit status 1 when no address came.
#
#   opened-manual.sh TOOL
set -euo pipefail

tool=$1
work=$(mktemp -d)
xvfb_pid= tool_pid=
cleanup() {
  local pid
  for pid in $tool_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
wait_for() { # condition, tries of 100 ms
  local i
  for ((i = 0; i < $2; i++)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for '[ -s "$work/display" ]' 100 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

mkdir -p "$work/bin" "$work/data"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" XDG_DATA_HOME="$work/data" "$tool" editor >/dev/null 2>&1 &
tool_pid=$!
window=
wait_for 'window=$(xdotool search --onlyvisible --name "^Tidelark$" 2>/dev/null | sed -n 1p); [ -n "$window" ]' 100 ||
  { echo "no editor window appeared" >&2; exit 1; }
sleep 0.3
# The (i) button; the menu opens with nothing highlighted, so three steps reach "Manual".
xdotool mousemove --window "$window" 14 12 click 1
sleep 0.1
xdotool key --delay 30 Down Down Down Return
wait_for '[ -s "$work/opened" ]' 100 || { echo "nothing was opened" >&2; exit 1; }
head -1 "$work/opened"
