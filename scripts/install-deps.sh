#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tidelark needs, by purpose:
#   install-deps.sh          building it: the tool, the plug-ins, the manual and the man page
#   install-deps.sh --test   and running its tests: test framework, hosts, X server, browser, JACK,
#                            and the tools of the install, package, man page and completion tests
#   install-deps.sh --dev    and the tests', and the benchmarks' (Google Benchmark, valgrind)
#   install-deps.sh --deb    and building the Debian package (make deb) and checking it with lintian
# Options combine. Does nothing when all of them are present; uses sudo only when not root.
set -euo pipefail

usage() { echo "usage: $0 [--test] [--dev] [--deb]" >&2; exit 2; }
with_test=0 with_dev=0 with_deb=0
for arg in "$@"; do
  case $arg in
    --test) with_test=1 ;;
    --dev) with_test=1 with_dev=1 ;;
    --deb) with_deb=1 ;;
    *) usage ;;
  esac
done

build_packages=(
  g++ cmake ninja-build make pkg-config
  nlohmann-json3-dev libsndfile1-dev libebur128-dev libcli11-dev
  lv2-dev dpf-source
  librtaudio-dev libjack-jackd2-dev libasound2-dev
  libcairo2-dev libfreetype-dev libjpeg62-turbo-dev libx11-dev
  fonts-roboto-unhinted fonts-lato
  cmark-gfm
)
test_packages=(
  libgtest-dev libgmock-dev googletest
  liblilv-dev lilv-utils sordi jalv jackd2
  xvfb xdotool imagemagick chromium
  man-db bash-completion
  qtractor
  g++-mingw-w64-x86-64-posix wine64
)
dev_packages=(libbenchmark-dev valgrind)
# The package test in `make test` builds the package too.
deb_packages=(dpkg-dev debhelper fakeroot lintian libgtest-dev)

packages=("${build_packages[@]}")
[ "$with_test" = 1 ] && packages+=("${test_packages[@]}" "${deb_packages[@]}")
[ "$with_dev" = 1 ] && packages+=("${dev_packages[@]}")
[ "$with_deb" = 1 ] && packages+=("${deb_packages[@]}")
# The test packages hold Qtractor (its plug-in scanner lists Tidelark.clap in a test) and the
# Windows build's: the MinGW-w64 cross compiler (GoogleTest for Windows is built from googletest's
# sources) and wine64, which runs the Windows tests.
# Ardour (about 80 packages, 53 s to install) only on request: its tests are skipped without it.
if [ "${TIDELARK_WITH_ARDOUR:-0}" = 1 ]; then packages+=(ardour); fi

# Roboto Mono Bold, which the editor embeds, is not packaged in Debian: its TTF is taken from
# the npm package @expo-google-fonts/roboto-mono at a pinned version whose font is licensed
# under the Apache License 2.0 (the font's own licence record says so; the text is in
# resources/fonts/licences/). npm is needed only while the font is missing, and a machine whose
# Node.js already brings npm keeps it.
font_dir="$(cd "$(dirname "$0")/.." && pwd)/resources/fonts/third_party"
if [ ! -f "$font_dir/RobotoMono-Bold.ttf" ] && ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  # The same package may be named by two groups.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "install-deps: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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
  cp "$work/package/700Bold/RobotoMono_700Bold.ttf" "$font_dir/RobotoMono-Bold.ttf.part"
  mv "$font_dir/RobotoMono-Bold.ttf.part" "$font_dir/RobotoMono-Bold.ttf"
fi
