#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages as a user gets them: built by scripts/build-deb.sh (dpkg-buildpackage in a
# copy of the source tree, lintian without an error or a warning), each holding its files; then
# installed with apt-get where the test may (as root, or with sudo that asks no password) and
# tidelark is not installed already, else unpacked with dpkg-deb -x. In either place: lv2ls finds
# the plug-in and jalv runs it on a private JACK server (installed: from the system's LV2 folders,
# without LV2_PATH), tidelark --version answers, man -w finds the man page, bash-completion loads
# the completion and the editor's information menu opens the installed manual. An installation is
# removed again with everything it brought, so the machine's packages are as before.
#
#   package-test.sh SOURCE_DIR OUT_DIR AUDIO_HELPER   (AUDIO_HELPER: tidelark_external_hosts_audio)
set -euo pipefail

source_dir=$1
out=$2
audio_helper=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
packages=(tidelark tidelark-lv2 tidelark-vst3 tidelark-clap)
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The build, with ccache where it is installed: its cache folder named, as debhelper gives the
# build a HOME of its own, and the source copy always in the same place, so the compile commands
# repeat.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
bash "$source_dir/scripts/build-deb.sh" "$out" || { echo "FAIL: the package build (above)" >&2; exit 1; }

# Each package's files.
declare -A expected=(
  [tidelark]="./usr/bin/tidelark ./usr/share/man/man1/tidelark.1.gz ./usr/share/bash-completion/completions/tidelark
    ./usr/share/doc/tidelark/manual.html ./usr/share/doc/tidelark/index.html ./usr/share/doc/tidelark/images/editor.png
    ./usr/share/doc/tidelark/copyright ./usr/share/doc/tidelark/changelog.gz ./usr/share/doc-base/tidelark.tidelark"
  [tidelark-lv2]="./usr/lib/lv2/tidelark.lv2/manifest.ttl ./usr/lib/lv2/tidelark.lv2/tidelark.so
    ./usr/lib/lv2/tidelark.lv2/tidelark_ui.so ./usr/lib/lv2/tidelark.lv2/docs/manual.html ./usr/share/doc/tidelark-lv2/copyright"
  [tidelark-vst3]="./usr/lib/vst3/Tidelark.vst3/Contents/x86_64-linux/Tidelark.so ./usr/share/doc/tidelark-vst3/copyright"
  [tidelark-clap]="./usr/lib/clap/Tidelark.clap ./usr/share/doc/tidelark-clap/copyright"
)
debs=()
for package in "${packages[@]}"; do
  deb=$(ls "$out/${package}_"*.deb 2>/dev/null || true)
  if [ -z "$deb" ]; then
    fail "no $package package"
    continue
  fi
  debs+=("$deb")
  contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for file in ${expected[$package]}; do
    grep -qxF "$file" <<<"$contents" || fail "$package lacks ${file#.}"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libc6' <<<"$depends" || fail "$package's Depends hold no shared library: '$depends'"
done
[ "$failed" = 0 ] || exit 1

# The checks, on the packages' files under root ("" when installed).
check() {
  local root=$1 home=$work/home
  mkdir -p "$home"
  # lv2ls's and lv2apply's own folders (the user's ~/.lv2 is an empty home here), or the unpacked one.
  local lv2_env=(env -u LV2_PATH HOME="$home")
  [ -n "$root" ] && lv2_env=(env HOME="$home" LV2_PATH="$root/usr/lib/lv2")
  local plugins description
  plugins=$("${lv2_env[@]}" lv2ls) || true
  grep -qx 'urn:com.Quillmere:Tidelark' <<<"$plugins" || fail "lv2ls does not list urn:com.Quillmere:Tidelark"
  description=$("${lv2_env[@]}" lv2info urn:com.Quillmere:Tidelark) || true
  grep -q "Bundle: *file://$root/usr/lib/lv2/tidelark.lv2/" <<<"$description" ||
    fail "lv2info shows another bundle than $root/usr/lib/lv2/tidelark.lv2"
  "${lv2_env[@]}" bash "$source_dir/tests/hosts/lv2/scripts/jalv.sh" "$root/usr/bin/tidelark" "$audio_helper" ||
    fail "jalv did not run the plug-in (above)"
  local version
  version=$("$root/usr/bin/tidelark" --version 2>&1) || true
  grep -q '^tidelark.*1\.3\.8' <<<"$version" || fail "tidelark --version: '$version'"
  local man_page
  man_page=$(env MANPATH="$root/usr/share/man" man -w tidelark 2>&1) || true
  [ "$man_page" = "$root/usr/share/man/man1/tidelark.1.gz" ] || fail "man -w tidelark: '$man_page'"
  local registered
  registered=$(env -i HOME="$home" PATH=/usr/bin:/bin XDG_DATA_DIRS="$root/usr/share" bash --norc --noprofile -c \
    'source /usr/share/bash-completion/bash_completion; _completion_loader tidelark; complete -p tidelark' 2>/dev/null) || true
  [ "$registered" = "complete -F _tidelark tidelark" ] || fail "bash-completion did not load the completion: '$registered'"
  local opened
  opened=$(bash "$here/../install/opened-manual.sh" "$root/usr/bin/tidelark") || fail "the editor opened nothing"
  [ "$opened" = "file://$root/usr/share/doc/tidelark/manual.html" ] || fail "the information menu opened '$opened'"
}

sudo_cmd=()
can_install=1
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then sudo_cmd=(sudo -n); else can_install=0; fi
fi
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "$package is installed already: the packages are unpacked and checked there instead" >&2
    can_install=0
  fi
done

installed_before=
cleanup() {
  if [ -n "$installed_before" ]; then
    # Everything the installation brought: our packages and what apt-get added for them.
    local brought
    brought=$(comm -13 "$installed_before" <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort))
    if [ -n "$brought" ]; then
      # shellcheck disable=SC2086
      DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq -o DPkg::Lock::Timeout=300 $brought >/dev/null ||
        echo "FAIL: apt-get purge $brought" >&2
    fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$can_install" = 1 ]; then
  installed_before=$work/installed-before
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort >"$installed_before"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${debs[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
  check ""
  where="installed with apt-get"
else
  root=$work/root
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
  check "$root"
  where="unpacked with dpkg-deb -x"
fi

if [ -n "$installed_before" ]; then
  cleanup_now=$(comm -3 "$installed_before" <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort) | wc -l)
  [ "$cleanup_now" -gt 0 ] || fail "the installation changed no package"
fi
[ "$failed" = 0 ] && echo "packages built, lintian clean, $where: tool, plug-in, man page, completion and manual work"
exit "$failed"
