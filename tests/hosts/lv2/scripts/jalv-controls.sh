#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# jalv (console) with a control set on its command line: jalv restores the plug-in's default
# state at start-up and then sets "-c l_threshold=36" into the port before the plug-in's first
# run. The value must reach the engine, with its coupling: the channels are linked by default, so
# both gain-reduction outputs, gr_l_db and gr_r_db (read with "monitors"), fall below -1 dB for a
# sine that the default threshold leaves alone; jalv's "controls" reads the port back as 36.
# jackd runs with the dummy backend on a server name of this test only.
# usage: jalv-controls.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=jalv-controls
source "$(dirname "$0")/common.sh"
URI=urn:com.Quillmere:Tidelark
need jalv jalv
need stdbuf coreutils
for tool in jack_simple_client jack_connect jack_lsp; do need "$tool" jackd2; done

has_port() { jack_lsp 2> /dev/null | grep -qx "$1"; }
# The last value jalv printed for an output or control symbol.
last_value() { sed -E 's/^(> )+//' "$WORK/jalv.log" | awk -v s="$1" '$1 == s && $2 == "=" { v = $3 } END { if (v == "") exit 1; print v }'; }
# Asks jalv for its output values and waits up to 30 s until both readouts are below -1 dB.
wait_both_reducing() {
  local i l r
  for i in $(seq 300); do
    echo monitors >&3
    sleep 0.1
    l=$(last_value gr_l_db) && r=$(last_value gr_r_db) &&
      awk -v l="$l" -v r="$r" 'BEGIN { exit !(l < -1 && r < -1) }' && return 0
  done
  return 1
}

start_jack
mkfifo "$WORK/commands"
exec 3<> "$WORK/commands"
start_host stdbuf -oL jalv -x -n tidelark -c l_threshold=36 "$URI" <&3 > "$WORK/jalv.log" 2>&1
wait_for 100 has_port tidelark:out_r || { cat "$WORK/jalv.log"; fail "jalv did not register the plug-in's ports"; }

jack_simple_client tone > "$WORK/tone.log" 2>&1 &
STARTED_PIDS+=($!)
wait_for 100 has_port tone:output2 || fail "the tone client did not start"
jack_connect tone:output1 tidelark:in_l && jack_connect tone:output2 tidelark:in_r || fail "jack_connect failed"

wait_both_reducing ||
  fail "'-c l_threshold=36' did not reach the engine: gr_l_db $(last_value gr_l_db || echo none), gr_r_db $(last_value gr_r_db || echo none) dB"
echo controls >&3
wait_for 100 bash -c "sed -E 's/^(> )+//' '$WORK/jalv.log' | grep -qx 'l_threshold = 36.000000'" ||
  fail "jalv's controls did not read back l_threshold = 36"
grep -i "error\|assert" "$WORK/jalv.log" && fail "jalv reported an error"
echo "PASS: jalv-controls: '-c l_threshold=36' applied at start-up, gr_l_db $(last_value gr_l_db), gr_r_db $(last_value gr_r_db) dB (linked)"
