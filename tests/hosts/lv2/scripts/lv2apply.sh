#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lv2apply (lilv-utils) renders a four-channel float WAV (main L/R, then the side-chain L/R:
# lv2apply feeds the plug-in's audio inputs from the file's channels in port order) through the
# bundle; the output must equal, bit for bit, `tidelark render --sidechain` of the same float
# samples with the same settings. Both read the same floats, run the same double-precision
# engine (whose output does not depend on the block length: lv2apply runs one frame at a time,
# the tool 512) and round to float once at the end: with settings that a float holds exactly
# the tolerance is 0 ulp. A setting such as 20.3 reaches the plug-in through its float port as
# 20.299999237, not the tool's double 20.3: measured, that moves some output samples by 1 ulp,
# so that case allows 1 ulp.
# Each case also differs from the render without the key, so the side-chain is really fed.
# usage: lv2apply.sh TIDELARK_TOOL AUDIO_HELPER   (LV2_PATH holds tidelark.lv2)
set -euo pipefail
TEST_NAME=lv2apply
source "$(dirname "$0")/common.sh"
TOOL=$1 AUDIO=$2
URI=urn:com.Quillmere:Tidelark
need lv2apply lilv-utils

# Tolerance in ulp, then the settings by display name in index order: the bundle applies the
# ports that changed in index order, the tool its --set options in command-line order, and
# linked controls make the order matter.
cases=(
  "0|L Threshold=20|Clip=40|L Sidechain blend=100"
  "0|L Wet Gain=-3|L Threshold=30|L Attack=2.5|R Threshold=12|Link Channel Controls=0|Noise Amount=0.75|R Sidechain Input=2|L Sidechain blend=100|R Sidechain blend=60"
  "0|L Threshold=18|Temph=55|Mid Side Mode=1|OverSampling=2|L Sidechain blend=100|R Sidechain blend=100"
  "1|L Wet Gain=-3.1|L Threshold=20.3|L Release=123|L Sidechain blend=80"
)

"$AUDIO" make 44100 3 "$WORK/quad.wav" "$WORK/main.wav" "$WORK/key.wav"
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  controls=() sets=()
  IFS='|' read -ra pairs <<< "$c"
  ulp=${pairs[0]}
  for p in "${pairs[@]:1}"; do
    controls+=(-c "$(port_symbol "${p%%=*}")" "${p#*=}")
    sets+=(--set "$p")
  done
  run_host lv2apply -i "$WORK/quad.wav" -o "$WORK/host$n.wav" "${controls[@]}" "$URI" > "$WORK/lv2apply$n.log" 2>&1 ||
    { cat "$WORK/lv2apply$n.log"; fail "lv2apply failed in case $n ($c)"; }
  "$TOOL" render "${sets[@]}" --sidechain "$WORK/key.wav" --format f32 "$WORK/main.wav" "$WORK/tool$n.wav" > /dev/null ||
    fail "tidelark render failed in case $n ($c)"
  "$TOOL" render "${sets[@]}" --format f32 "$WORK/main.wav" "$WORK/nokey$n.wav" > /dev/null
  result=$("$AUDIO" compare "$WORK/host$n.wav" "$WORK/tool$n.wav" "$ulp") ||
    fail "case $n ($c): lv2apply and tidelark render differ: $result"
  echo "case $n: $result"
  "$AUDIO" compare "$WORK/host$n.wav" "$WORK/nokey$n.wav" 0 > /dev/null &&
    fail "case $n ($c): the output does not depend on the side-chain channels"
done
echo "PASS: lv2apply: ${#cases[@]} cases, the bundle's output equal to tidelark render --sidechain (0 ulp, 1 ulp for float-rounded settings)"
