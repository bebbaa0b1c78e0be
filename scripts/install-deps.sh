#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tidelark need.
# Does nothing when all of them are present; uses sudo only when not root.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsndfile1-dev libebur128-dev libcli11-dev
  lv2-dev liblilv-dev lilv-utils sordi
  dpf-source
  jalv jackd2
  librtaudio-dev libjack-jackd2-dev libasound2-dev
  libcairo2-dev libfreetype-dev libjpeg62-turbo-dev libx11-dev
  xvfb xdotool imagemagick
  fonts-roboto-unhinted fonts-lato
  cmark-gfm chromium
)
# The Windows build and its tests (make windows, make test): the MinGW-w64 cross compiler (a build
# and test dependency; GoogleTest for Windows is built from googletest's sources above) and wine64,
# which runs the tests (a test dependency).
packages+=(g++-mingw-w64-x86-64-posix wine64)
# npm fetches the one font Debian does not package (below); a machine whose Node.js already
# brings npm keeps it.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
# Ardour (about 80 packages, 53 s to install) only on request: its test is skipped without it.
if [ "${TIDELARK_WITH_ARDOUR:-0}" = 1 ]; then packages+=(ardour); fi
# Qtractor (its plug-in scanner lists Tidelark.clap in a test) only on request: skipped without it.
if [ "${TIDELARK_WITH_QTRACTOR:-0}" = 1 ]; then packages+=(qtractor); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Roboto Mono Bold, which the editor embeds, is not packaged in Debian: its TTF is taken from
# the npm package @expo-google-fonts/roboto-mono at a pinned version whose font is licensed
# under the Apache License 2.0 (the font's own licence record says so); the licence text beside
# it is Debian's copy. Skipped when the font is already in place.
font_dir="$(cd "$(dirname "$0")/.." && pwd)/resources/fonts/third_party"
roboto_mono_version=0.3.0
roboto_mono_sha256=3f4e0cd7747df32a34748a66c1274d76712cab429c75e75f5f0167319b97fccb
if [ ! -f "$font_dir/RobotoMono-Bold.ttf" ]; then
  echo "install-deps: fetching Roboto Mono Bold (@expo-google-fonts/roboto-mono@$roboto_mono_version)" >&2
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "@expo-google-fonts/roboto-mono@$roboto_mono_version" >/dev/null)
  tar -xzf "$work/expo-google-fonts-roboto-mono-$roboto_mono_version.tgz" -C "$work" \
    package/700Bold/RobotoMono_700Bold.ttf
  echo "$roboto_mono_sha256  $work/package/700Bold/RobotoMono_700Bold.ttf" | sha256sum -c --quiet
  mkdir -p "$font_dir"
  cp /usr/share/common-licenses/Apache-2.0 "$font_dir/RobotoMono-LICENSE.txt"
  cp "$work/package/700Bold/RobotoMono_700Bold.ttf" "$font_dir/RobotoMono-Bold.ttf.part"
  mv "$font_dir/RobotoMono-Bold.ttf.part" "$font_dir/RobotoMono-Bold.ttf"
fi
