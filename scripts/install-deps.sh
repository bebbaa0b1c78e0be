#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tidelark need.
# Does nothing when all of them are present; uses sudo only when not root.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsndfile1-dev libebur128-dev libcli11-dev
  lv2-dev liblilv-dev lilv-utils
  jalv jackd2
)
# Ardour (about 80 packages, 53 s to install) only on request: its test is skipped without it.
if [ "${TIDELARK_WITH_ARDOUR:-0}" = 1 ]; then packages+=(ardour); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
