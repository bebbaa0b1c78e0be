# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Ardour tests of every format: sourced after common.sh, not run.
# Finds Ardour's Lua session tool (exit 77, ctest: skipped, when Ardour is not installed:
# scripts/install-deps.sh installs it only with TIDELARK_WITH_ARDOUR=1) and gives Ardour a
# configuration in this test's folder (XDG_CONFIG_HOME, XDG_CACHE_HOME, HOME) with the tone script
# and a 32-bit float WAV export preset.

ARDOUR_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ARDOUR_LUA=$(command -v ardour8-lua || command -v ardour7-lua || true)
if [ -z "$ARDOUR_LUA" ]; then
  echo "SKIP: ${TEST_NAME}: ardour7-lua not found (install Ardour with TIDELARK_WITH_ARDOUR=1 make deps)"
  exit 77
fi
need stdbuf coreutils

export XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache HOME=$WORK/home
mkdir -p "$XDG_CONFIG_HOME"/ardour{7,8}/scripts "$XDG_CONFIG_HOME"/ardour{7,8}/export "$XDG_CACHE_HOME" "$HOME"
TIDELARK_EXPORT_PRESET=6d3c1f2e-7a41-4b1e-9c55-0d7e2f1a9b01
export TIDELARK_EXPORT_PRESET
for v in 7 8; do
  cp "$ARDOUR_SCRIPTS/ardour-test-tone.lua" "$XDG_CONFIG_HOME/ardour$v/scripts/"
  # Ardour's own 32-bit float WAV format (no dither), named by this preset.
  cat > "$XDG_CONFIG_HOME/ardour$v/export/tidelark-float.preset" << PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$TIDELARK_EXPORT_PRESET" name="Tidelark float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET
done

# Runs ardour-session.lua's phases (create, reopen or both, in order) on a session in
# $WORK/session-LABEL exporting to $WORK/export-LABEL, with the plug-in the environment names
# (TIDELARK_PLUGIN_TYPE, TIDELARK_PLUGIN_ID; the LV2 one by default).
# The Lua session tool itself sometimes dies from a signal, also in a session without Tidelark
# (seen in about one run in six, while it sets up or tears down): a phase killed by a signal
# before it finished is run again from its start, up to three times. A Lua error is never retried.
ardour_phases() {
  local label=$1 phase attempt rc
  shift
  export TIDELARK_SESSION_DIR=$WORK/session-$label TIDELARK_EXPORT_DIR=$WORK/export-$label
  mkdir -p "$TIDELARK_EXPORT_DIR"
  for phase in "$@"; do
    for attempt in 1 2 3; do
      [ "$phase" = create ] && rm -rf "$TIDELARK_SESSION_DIR" "$TIDELARK_EXPORT_DIR"/*
      rc=0
      TIDELARK_PHASE=$phase run_host timeout 120 stdbuf -oL "$ARDOUR_LUA" "$ARDOUR_SCRIPTS/ardour-session.lua" \
        > "$WORK/$label-$phase.log" 2>&1 || rc=$?
      grep -q "^phase done" "$WORK/$label-$phase.log" && break
      if [ "$attempt" = 3 ] || [ "$rc" -lt 128 ]; then
        tail -20 "$WORK/$label-$phase.log"
        fail "Ardour's $label $phase phase failed (exit status $rc)"
      fi
      echo "Ardour's $label $phase phase died with status $rc before it finished: once more"
    done
    grep "^ok" "$WORK/$label-$phase.log" | sed "s/^/$label: /"
  done
}
