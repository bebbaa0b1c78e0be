#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The preset's name in the editor inside jalv.gtk3 (on a private Xvfb server and a JACK server of
# this test only) after jalv recalls one of the bundle's presets at start-up (--preset), and after
# it loads a saved session (--load) whose state names its preset slot beside the 368 bytes, or
# names none. In each case the preset browser's name strip in jalv's window must equal, pixel for
# pixel, the strip that `tidelark snapshot` draws after the same recall (the same drawing code):
# the preset's name, or "Choose Preset..." for the state without a slot. User preset files play no
# part (an empty data folder). SHOT=path keeps jalv's window after the preset recall.
# usage: jalv-preset-name.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=jalv-preset-name
source "$(dirname "$0")/common.sh"
TOOL=$1
AUDIO=$2
URI=urn:com.Quillmere:Tidelark
need jalv.gtk3 jalv
need Xvfb xvfb
need xdotool xdotool
need import imagemagick
need compare imagemagick
need base64 coreutils
export XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_DATA_HOME"

# The name strip of the editor (the name button, points 308..594 x 1..24 at scale 1).
STRIP_W=286
STRIP_H=23
STRIP_X=308
STRIP_Y=1
# Writes the strip of image $1, whose editor starts $2 pixels from the top, to $3.
crop_strip() { convert "$1" -crop "${STRIP_W}x${STRIP_H}+${STRIP_X}+$(($2 + STRIP_Y))" +repage "$3"; }
# How many pixels of two strips differ.
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true; }

# Xvfb on a free display, which it reports on a file descriptor.
exec 4< <(Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>&1 2> "$WORK/xvfb.log")
STARTED_PIDS+=($!)
read -r -t 10 number <&4 || fail "Xvfb did not start"
export DISPLAY=":$number"
start_jack

# The session states: preset 5's values with one change, as a host saves them after the user
# recalled preset 5 and turned a knob; with the slot property and without it.
"$AUDIO" make 48000 0.1 "$WORK/quad.wav" "$WORK/main.wav" "$WORK/key.wav" > /dev/null || fail "no test signal"
"$TOOL" render "$WORK/main.wav" "$WORK/out.wav" --preset 5 --set "Clip=20" --save-state "$WORK/state.bin" \
  > /dev/null || fail "the tool did not save a state"
[ "$(stat -c %s "$WORK/state.bin")" -eq 368 ] || fail "the saved state is not 368 bytes"
session() {
  mkdir -p "$WORK/$1"
  {
    printf '@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n'
    printf '@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n'
    printf '@prefix state: <http://lv2plug.in/ns/ext/state#> .\n'
    printf '@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n'
    printf '<>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n' "$URI"
    printf '    state:state [\n        <%s#state> "%s"^^xsd:base64Binary%s\n    ] .\n' \
      "$URI" "$(base64 -w0 "$WORK/state.bin")" "$2"
  } > "$WORK/$1/state.ttl"
}
session with-slot " ;
        <$URI#presetSlot> \"5\"^^xsd:int"
session without-slot ""

# One case: jalv.gtk3 started with the given options; its editor's name strip must equal the
# tool's after the given settings.
check() {
  local name=$1 tool_args=$2
  shift 2
  "$TOOL" snapshot "$WORK/$name-expected.png" $tool_args > /dev/null || fail "$name: the tool drew no snapshot"
  crop_strip "$WORK/$name-expected.png" 0 "$WORK/$name-expected-strip.png"
  start_host jalv.gtk3 -x --jack-name "tidelark_$name" "$@" < /dev/null > "$WORK/$name.log" 2>&1
  local pid=${STARTED_PIDS[-1]} window="" top diff=""
  find_window() { window=$(xdotool search --onlyvisible --pid "$pid" --name "Tidelark" | head -1) && [ -n "$window" ]; }
  wait_for 200 find_window || { cat "$WORK/$name.log"; fail "$name: jalv showed no window"; }
  xdotool mousemove 1270 790
  # The editor sits at the bottom of jalv's window, under jalv's menu bar; it draws its first
  # frames, then the strip must match.
  matches() {
    import -window "$window" "$WORK/$name.png" 2> /dev/null || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -ge 899 ] && [ "$HEIGHT" -ge 500 ] || return 1
    top=$((HEIGHT - 500))
    crop_strip "$WORK/$name.png" "$top" "$WORK/$name-strip.png"
    diff=$(differing "$WORK/$name-strip.png" "$WORK/$name-expected-strip.png")
    [ "${diff%%.*}" = 0 ]
  }
  wait_for 100 matches || {
    cat "$WORK/$name.log"
    fail "$name: the editor's name strip differs from the tool's in ${diff:-all} pixels"
  }
  grep -i "assert\|segmentation" "$WORK/$name.log" && fail "$name: jalv reported an error"
  stop_pid "$pid"
}

check preset "--preset 12" --preset "$URI:preset:12" "$URI"
[ -n "${SHOT:-}" ] && cp "$WORK/preset.png" "$SHOT"
check session-with-slot "--preset 5" --load "$WORK/with-slot"
check session-without-slot "" --load "$WORK/without-slot"
# The three strips hold three different texts.
for pair in "preset session-with-slot" "preset session-without-slot" "session-with-slot session-without-slot"; do
  set -- $pair
  d=$(differing "$WORK/$1-expected-strip.png" "$WORK/$2-expected-strip.png")
  [ "${d%%.*}" -gt 100 ] || fail "the strips of $1 and $2 differ in only $d pixels"
done
echo "PASS: jalv-preset-name: the editor in jalv.gtk3 names preset 12 after --preset, preset 5 after a session that names slot 5, and reads \"Choose Preset...\" after one that names none"
