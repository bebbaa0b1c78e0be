#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# jalv (console) runs the bundle in a real JACK graph: jackd with the dummy backend on a server
# name of this test only, running in real time; jack_simple_client (jackd2) plays a sine into the
# plug-in. A control set through jalv's console ("l_threshold = 36") reaches the plug-in: jalv's
# "controls" command reads it back, and the gain-reduction output gr_l_db, read with "monitors",
# goes from 0 dB (no reduction at threshold 0) to below -1 dB. Then jack_rec records two
# seconds of the plug-in's outputs from the graph: finite and not silent.
# usage: jalv.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=jalv
source "$(dirname "$0")/common.sh"
AUDIO=$2
URI=urn:com.Quillmere:Tidelark
need jalv jalv
need stdbuf coreutils
for tool in jack_simple_client jack_connect jack_lsp jack_rec; do need "$tool" jackd2; done

has_port() { jack_lsp 2> /dev/null | grep -qx "$1"; }
# The last value jalv printed for an output or control symbol.
last_value() { sed -E 's/^(> )+//' "$WORK/jalv.log" | awk -v s="$1" '$1 == s && $2 == "=" { v = $3 } END { if (v == "") exit 1; print v }'; }
# Asks jalv for its output values and waits up to 30 s until gr_l_db satisfies the awk test $1.
wait_gain_reduction() {
  local test=$1 i v
  for i in $(seq 300); do
    echo monitors >&3
    sleep 0.1
    v=$(last_value gr_l_db) && awk -v v="$v" "BEGIN { exit !($test) }" && return 0
  done
  return 1
}

start_jack
# jalv's console reads commands from a FIFO that this script holds open (read-write, so opening
# it does not wait for the other end).
mkfifo "$WORK/commands"
exec 3<> "$WORK/commands"
# Line-buffered, so every answer is in the log at once.
start_host stdbuf -oL jalv -x -n tidelark "$URI" <&3 > "$WORK/jalv.log" 2>&1
wait_for 100 has_port tidelark:out_r || { cat "$WORK/jalv.log"; fail "jalv did not register the plug-in's ports"; }

jack_simple_client tone > "$WORK/tone.log" 2>&1 &
STARTED_PIDS+=($!)
wait_for 100 has_port tone:output2 || fail "the tone client did not start"
jack_connect tone:output1 tidelark:in_l && jack_connect tone:output2 tidelark:in_r || fail "jack_connect failed"

wait_gain_reduction 'v > -0.01' || fail "gr_l_db not near 0 dB at the default threshold (last: $(last_value gr_l_db || echo none))"
echo "l_threshold = 36" >&3
wait_gain_reduction 'v < -1' || fail "gr_l_db did not fall below -1 dB after 'l_threshold = 36' (last: $(last_value gr_l_db || echo none))"
echo controls >&3
wait_for 100 bash -c "sed -E 's/^(> )+//' '$WORK/jalv.log' | grep -qx 'l_threshold = 36.000000'" ||
  fail "jalv's controls did not read back l_threshold = 36"
reduction=$(last_value gr_l_db)

jack_rec -f "$WORK/out.wav" -d 2 tidelark:out_l tidelark:out_r > "$WORK/rec.log" 2>&1 || fail "jack_rec failed"
peak=$("$AUDIO" peak "$WORK/out.wav") || fail "the recording cannot be read"
awk -v p="$peak" 'BEGIN { exit !(p > 0.01 && p < 10) }' || fail "the recorded output's peak is $peak"
grep -i "error\|assert" "$WORK/jalv.log" &&
  fail "jalv reported an error"
echo "PASS: jalv: l_threshold set through the console read back as 36, gr_l_db 0 -> $reduction dB, output peak $peak in the JACK graph"
