#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages into OUT_DIR and checks them with lintian (an error or a warning
# fails). dpkg-buildpackage writes beside the source, so it runs in a clean copy of the source
# tree (OUT_DIR/source/tidelark-VERSION: the files git knows of or would, and the fetched font),
# which leaves the repository and its parent folder untouched. OUT_DIR then holds the .deb files,
# the debug symbols (.ddeb), the .buildinfo and the .changes, and lintian.txt.
#
#   build-deb.sh OUT_DIR
# The build takes DEB_BUILD_OPTIONS (default "parallel=<cores> noautodbgsym": no debug symbol
# packages, so that ./tidelark*.deb names the four packages alone) and a compiler launcher from
# CMAKE_CXX_COMPILER_LAUNCHER and CMAKE_C_COMPILER_LAUNCHER (ccache with CCACHE_DIR set, since
# debhelper gives the build a HOME of its own).
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
case $out/ in
  "$src"/build/*) ;;
  "$src"/*) echo "build-deb.sh: OUT_DIR must not be in the source tree outside build/" >&2; exit 2 ;;
esac
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$out/source/tidelark-${version%-*}

echo "build-deb: copying the source tree to $tree" >&2
rm -rf "$out/source"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files as they are in the working tree (not the deleted ones) and new files not ignored.
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$src" && tar --exclude=./.git --exclude=./build --exclude=./out --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - .) | tar -xf - -C "$tree"
fi
# The font that scripts/install-deps.sh fetches (not in git).
if [ -d "$src/resources/fonts/third_party" ]; then
  cp -R "$src/resources/fonts/third_party" "$tree/resources/fonts/"
fi

echo "build-deb: dpkg-buildpackage -us -uc -b" >&2
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.buildinfo "$out"/*.changes "$out"/lintian.txt
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc) noautodbgsym}
(cd "$tree" && dpkg-buildpackage -us -uc -b)
for f in "$out"/source/*.deb "$out"/source/*.ddeb "$out"/source/*.buildinfo "$out"/source/*.changes; do
  if [ -e "$f" ]; then mv "$f" "$out/"; fi
done
rm -rf "$out/source"

changes=("$out"/tidelark_*.changes)
echo "build-deb: lintian ${changes[0]}" >&2
status=0
lintian --fail-on error,warning "${changes[0]}" >"$out/lintian.txt" 2>&1 || status=$?
cat "$out/lintian.txt"
if [ "$status" -ne 0 ]; then
  echo "build-deb: lintian reports errors or warnings (above)" >&2
  exit 1
fi
echo "build-deb: packages in $out:" >&2
ls -1 "$out"/*.deb >&2
