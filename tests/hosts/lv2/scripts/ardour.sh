#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Headless Ardour: its Lua session tool (ardour7-lua) on the "None (Dummy)" backend builds a
# session with a stereo track carrying a test tone and Tidelark at non-default settings,
# exports it (and once with the plug-in deactivated), saves it; a second process reopens it,
# checks that the settings came back and exports again (ardour-session.lua). The two exports
# with the plug-in must be equal to 0 ulp (32-bit float WAV, same input, same state), and
# differ from the dry one. Ardour's configuration lives in this test's folder (ardour-common.sh).
# Exit 77 (ctest: skipped) when Ardour is not installed.
# usage: ardour.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=ardour
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/ardour-common.sh"
AUDIO=$2

ardour_phases lv2 create reopen
out=$WORK/export-lv2
for f in dry first second; do
  [ -s "$out/$f.wav" ] || fail "no export $f.wav"
done
result=$("$AUDIO" compare "$out/first.wav" "$out/second.wav" 0) ||
  fail "the export after reopening differs: $result"
"$AUDIO" compare "$out/first.wav" "$out/dry.wav" 0 > /dev/null &&
  fail "the export with Tidelark equals the dry one"
echo "PASS: ardour: session with Tidelark exported, saved, reopened with its settings, exported again equal to 0 ulp ($result)"
