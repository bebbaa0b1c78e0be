#!/usr/bin/env bash
# Headless Ardour: its Lua session tool (ardour7-lua) on the "None (Dummy)" backend builds a
# session with a stereo track carrying a test tone and Tidelark at non-default settings,
# exports it (and once with the plug-in deactivated), saves it; a second process reopens it,
# checks that the settings came back and exports again (ardour-session.lua). The two exports
# with the plug-in must be equal to 0 ulp (32-bit float WAV, same input, same state), and
# differ from the dry one. Ardour's configuration lives in this test's folder (XDG_CONFIG_HOME),
# with the tone script and a float WAV export preset.
# Exit 77 (ctest: skipped) when Ardour is not installed: scripts/install-deps.sh installs it only
# with TIDELARK_WITH_ARDOUR=1.
# usage: ardour.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=ardour
source "$(dirname "$0")/common.sh"
AUDIO=$2
here=$(cd "$(dirname "$0")" && pwd)

lua_tool=$(command -v ardour8-lua || command -v ardour7-lua || true)
if [ -z "$lua_tool" ]; then
  echo "SKIP: ardour: ardour7-lua not found (install Ardour with TIDELARK_WITH_ARDOUR=1 make deps)"
  exit 77
fi
need stdbuf coreutils

export XDG_CONFIG_HOME=$WORK/config HOME=$WORK/home
mkdir -p "$XDG_CONFIG_HOME"/ardour{7,8}/scripts "$XDG_CONFIG_HOME"/ardour{7,8}/export "$HOME" "$WORK/export"
preset=6d3c1f2e-7a41-4b1e-9c55-0d7e2f1a9b01
for v in 7 8; do
  cp "$here/ardour-test-tone.lua" "$XDG_CONFIG_HOME/ardour$v/scripts/"
  # Ardour's own 32-bit float WAV format (no dither), named by this preset.
  cat > "$XDG_CONFIG_HOME/ardour$v/export/tidelark-float.preset" << PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset" name="Tidelark float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET
done
export TIDELARK_SESSION_DIR=$WORK/session TIDELARK_EXPORT_DIR=$WORK/export TIDELARK_EXPORT_PRESET=$preset

# The Lua session tool itself sometimes dies from a signal, also in a session without Tidelark
# (seen in about one run in six, while it sets up or tears down): a phase killed by a signal
# before it finished is run again from its start, up to three times. A Lua error is never retried.
for phase in create reopen; do
  for attempt in 1 2 3; do
    [ "$phase" = create ] && rm -rf "$TIDELARK_SESSION_DIR" "$WORK"/export/*
    rc=0
    TIDELARK_PHASE=$phase run_host timeout 120 stdbuf -oL "$lua_tool" "$here/ardour-session.lua" > "$WORK/$phase.log" 2>&1 || rc=$?
    grep -q "^phase done" "$WORK/$phase.log" && break
    if [ "$attempt" = 3 ] || [ "$rc" -lt 128 ]; then
      tail -20 "$WORK/$phase.log"
      fail "Ardour's $phase phase failed (exit status $rc)"
    fi
    echo "Ardour's $phase phase died with status $rc before it finished: once more"
  done
  grep "^ok" "$WORK/$phase.log"
done

for f in dry first second; do
  [ -s "$WORK/export/$f.wav" ] || fail "no export $f.wav"
done
result=$("$AUDIO" compare "$WORK/export/first.wav" "$WORK/export/second.wav" 0) ||
  fail "the export after reopening differs: $result"
"$AUDIO" compare "$WORK/export/first.wav" "$WORK/export/dry.wav" 0 > /dev/null &&
  fail "the export with Tidelark equals the dry one"
echo "PASS: ardour: session with Tidelark exported, saved, reopened with its settings, exported again equal to 0 ulp ($result)"
