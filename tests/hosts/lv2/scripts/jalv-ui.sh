#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor inside jalv.gtk3 (the bundle's ui:X11UI through suil) on a private Xvfb server, with
# jalv on a JACK server of this test only and jack_simple_client (jackd2) playing a sine into the
# plug-in at "L Threshold" 36 dB. A screenshot of jalv's window shows the editor embedded: its
# background at known points. The gain-reduction value, printed by jalv (--print-controls), shows
# the plug-in at work; an xdotool click on the editor's power switch turns the plug-in off, which
# the printed value shows by returning to 0 dB; and the editor's meter needle, probed in two
# screenshots, moved while the sine played. SHOT=path keeps the screenshot with the editor.
# usage: jalv-ui.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=jalv-ui
source "$(dirname "$0")/common.sh"
URI=urn:com.Quillmere:Tidelark
need jalv.gtk3 jalv
need Xvfb xvfb
need xdotool xdotool
need import imagemagick
need compare imagemagick
need stdbuf coreutils
for tool in jack_simple_client jack_connect jack_lsp; do need "$tool" jackd2; done

has_port() { jack_lsp 2> /dev/null | grep -qx "$1"; }
# The last gain-reduction value jalv printed.
last_reduction() { awk '$1 == "gr_l_db" && $2 == "=" { v = $3 } END { if (v == "") exit 1; print v }' "$WORK/jalv.log"; }
reduction_is() { local v; v=$(last_reduction) && awk -v v="$v" "BEGIN { exit !($1) }"; }
# The colour of one pixel of jalv's window as "r,g,b" (0-255).
pixel() {
  import -window "$WINDOW" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2> /dev/null |
    sed -nE '2s/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*$/\1,\2,\3/p'
}

# Xvfb on a free display, which it reports on a file descriptor.
exec 4< <(Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>&1 2> "$WORK/xvfb.log")
STARTED_PIDS+=($!)
read -r -t 10 number <&4 || fail "Xvfb did not start"
export DISPLAY=":$number"

start_jack
start_host stdbuf -oL jalv.gtk3 -x --jack-name tidelark --print-controls -c l_threshold=36 "$URI" \
  < /dev/null > "$WORK/jalv.log" 2>&1
wait_for 100 has_port tidelark:out_r || { cat "$WORK/jalv.log"; fail "jalv did not register the plug-in's ports"; }
jack_simple_client tone > "$WORK/tone.log" 2>&1 &
STARTED_PIDS+=($!)
wait_for 100 has_port tone:output2 || fail "the tone client did not start"
jack_connect tone:output1 tidelark:in_l && jack_connect tone:output2 tidelark:in_r || fail "jack_connect failed"

WINDOW=""
find_window() { WINDOW=$(xdotool search --onlyvisible --name "Tidelark" | head -1) && [ -n "$WINDOW" ]; }
wait_for 200 find_window || { cat "$WORK/jalv.log"; fail "jalv showed no window"; }
wait_for 300 reduction_is 'v < -1' || { cat "$WORK/jalv.log"; fail "gr_l_db did not fall below -1 dB (last: $(last_reduction || echo none))"; }
sleep 1
import -window "$WINDOW" "$WORK/playing.png"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The editor sits at the bottom of jalv's window (above it jalv's menu bar), 899 x 500 at scale 1.
[ "$WIDTH" -ge 899 ] && [ "$HEIGHT" -ge 500 ] || fail "jalv's window is ${WIDTH}x${HEIGHT}, smaller than the editor"
TOP=$((HEIGHT - 500))
# The editor's background: dark grey at two points away from every control.
for point in "20 480" "880 20"; do
  set -- $point
  rgb=$(pixel "$1" $((TOP + $2)))
  IFS=, read -r r g b <<< "$rgb"
  [ -n "$r" ] && [ "$r" -gt 8 ] && [ "$r" -lt 90 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] ||
    fail "no editor background at $1,$2 of the editor (found '$rgb'): the editor is not embedded"
done
[ -n "${SHOT:-}" ] && cp "$WORK/playing.png" "$SHOT"

# The meter needle moved: the needle region differs from the editor with the plug-in off, below.
xdotool mousemove --window "$WINDOW" 451 $((TOP + 401)) click 1
wait_for 300 reduction_is 'v > -0.05' ||
  fail "after the click on the power switch gr_l_db stayed at $(last_reduction || echo none) dB"
sleep 1
import -window "$WINDOW" "$WORK/off.png"
changed=$(compare -metric AE -crop "899x200+0+$((TOP + 60))" "$WORK/playing.png" "$WORK/off.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 50 ] || fail "the meters look the same playing and off ($changed pixels differ)"
grep -i "assert\|segmentation" "$WORK/jalv.log" && fail "jalv reported an error"
echo "PASS: jalv-ui: the editor embedded in jalv.gtk3, gr_l_db below -1 dB while playing, back to $(last_reduction) dB after the click on the power switch; $changed meter pixels changed"
