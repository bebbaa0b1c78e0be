#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Headless Ardour with Tidelark.vst3: Ardour's VST3 scanner (ardour-vst3-scanner) indexes the
# bundle in VST3_PATH, then its Lua session tool on the "None (Dummy)" backend builds a session
# with the test tone and Tidelark VST3 at non-default settings, exports it (and once with the
# plug-in deactivated), saves it; a second process reopens it, checks the settings and exports
# again (the LV2 test's ardour-session.lua, told the plug-in's type and class ID). The two exports
# must be equal to 0 ulp and differ from the dry one; the same session with the LV2 plug-in
# must export the same audio within float rounding (measured: at most 5.96e-8, one float step of
# a full-scale signal; the parameters reach the two formats by different paths, the VST3 one as a
# normalised double converted from Ardour's float value).
# Exit 77 (ctest: skipped) when Ardour is not installed.
# usage: ardour.sh TIDELARK_TOOL AUDIO_HELPER   (VST3_PATH holds Tidelark.vst3, LV2_PATH tidelark.lv2)
set -euo pipefail
TEST_NAME=ardour-vst3
lv2_scripts=$(cd "$(dirname "$0")/../../lv2/scripts" && pwd)
source "$lv2_scripts/common.sh"
source "$lv2_scripts/ardour-common.sh"
AUDIO=$2
# The float rounding the two formats' exports may differ by: 64 ulp, or 4 float steps at full
# scale (2^-22) where the signal is near zero and an ulp is tiny.
MAX_ULP=64 MAX_ABS=2.384185791015625e-7

bundle=${VST3_PATH:-}/Tidelark.vst3
[ -d "$bundle" ] || fail "no Tidelark.vst3 in VST3_PATH ('${VST3_PATH:-}')"
scanner=""
for v in 8 7; do
  [ -x "/usr/lib/ardour$v/ardour-vst3-scanner" ] && scanner=/usr/lib/ardour$v/ardour-vst3-scanner && break
done
[ -n "$scanner" ] || fail "Ardour's VST3 scanner (ardour-vst3-scanner) is not installed"
ardour_lib=$(dirname "$scanner")
LD_LIBRARY_PATH=$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} run_host "$scanner" -f "$bundle" \
  > "$WORK/scan.log" 2>&1 || { cat "$WORK/scan.log"; fail "Ardour's VST3 scanner failed on $bundle"; }
# The class ID from the index the scanner wrote into Ardour's cache folder.
uid=$(cat "$XDG_CACHE_HOME"/ardour*/vst/*.v3i 2> /dev/null | sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' | head -1)
[ -n "$uid" ] || { cat "$WORK/scan.log"; fail "Ardour's VST3 scanner found no class in $bundle"; }
echo "ok scanned: class $uid"

TIDELARK_PLUGIN_TYPE=VST3 TIDELARK_PLUGIN_ID=$uid ardour_phases vst3 create reopen
ardour_phases lv2 create
vst3=$WORK/export-vst3
for f in dry first second; do
  [ -s "$vst3/$f.wav" ] || fail "no export $f.wav"
done
result=$("$AUDIO" compare "$vst3/first.wav" "$vst3/second.wav" 0) ||
  fail "the export after reopening differs: $result"
"$AUDIO" compare "$vst3/first.wav" "$vst3/dry.wav" 0 > /dev/null &&
  fail "the export with Tidelark equals the dry one"
lv2=$("$AUDIO" compare "$vst3/first.wav" "$WORK/export-lv2/first.wav" "$MAX_ULP" "$MAX_ABS") ||
  fail "the VST3 export differs from the LV2 one: $lv2"
echo "PASS: ardour-vst3: session with Tidelark VST3 exported, saved, reopened with its settings, exported again equal to 0 ulp ($result); equal to the LV2 export within float rounding ($lv2)"
