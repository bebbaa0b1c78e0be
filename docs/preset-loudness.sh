#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the tool's demo through each of the 21 factory presets and writes a Markdown table of
# the output's integrated loudness, sample peak, true peak and deepest gain reduction, with the demo itself
# in the first row.
#   preset-loudness.sh TOOL WORK_DIR OUT.md
# The tool runs with an empty data folder of its own, so that no user preset takes part.
set -euo pipefail
tool=$1
work=$2
out=$3
factory_presets=21

rm -rf "$work"
mkdir -p "$work/data"
export XDG_DATA_HOME="$work/data"

# "  N  NAME" lines of `tidelark presets`, the current slot marked with "*" in the first column.
mapfile -t names < <("$tool" presets | cut -c7- | head -n "$factory_presets")
[ "${#names[@]}" -eq "$factory_presets" ] || { echo "preset-loudness: expected $factory_presets presets" >&2; exit 1; }

# The output column (the last) of a summary line.
figure() { awk -v key="$1" 'index($0, key) == 3 { print $NF }' <<<"$2"; }

table="$work/table.md"
{
  echo "| slot | preset | loudness (LUFS) | peak (dBFS) | true peak (dBTP) | deepest gain reduction (dB) |"
  echo "|---:|---|---:|---:|---:|---:|"
  for ((i = 0; i < factory_presets; i++)); do
    summary=$("$tool" render --demo --preset "$i" "$work/render.wav" 2>"$work/render.log") ||
      { cat "$work/render.log" >&2; exit 1; }
    if [ "$i" -eq 0 ]; then
      demo_peak=$(awk 'index($0, "peak (dBFS)") == 3 { print $(NF - 1) }' <<<"$summary")
      demo_true=$(awk 'index($0, "true peak (dBTP)") == 3 { print $(NF - 1) }' <<<"$summary")
      demo_lufs=$(awk 'index($0, "loudness (LUFS)") == 3 { print $(NF - 1) }' <<<"$summary")
      echo "| | *the demo itself* | $demo_lufs | $demo_peak | $demo_true | |"
    fi
    name=${names[$i]//|/\\|}
    echo "| $i | $name | $(figure "loudness (LUFS)" "$summary") | $(figure "peak (dBFS)" "$summary") | $(figure "true peak (dBTP)" "$summary") | $(awk 'index($0, "deepest gain reduction") == 3 { print $(NF - 1) }' <<<"$summary") |"
  done
} >"$table"
rm -f "$work/render.wav"
mv "$table" "$out"
