#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 'cmake --install' of the build into a temporary DESTDIR under a prefix other than the one the
# build was configured with: every file lands in its folder under the prefix and nothing outside
# it; lv2ls finds the plug-in with LV2_PATH set to the installed LV2 folder; the installed tool runs
# from its installed place and its editor's information menu opens the installed manual; man finds
# the man page; bash-completion loads the installed completion.
#
#   install-tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

prefix=/opt/tidelark-test
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
installed=$root$prefix

outside=$(cd "$root" && find . -mindepth 1 -not -path "./${prefix#/}" -not -path "./${prefix#/}/*" -not -path ./opt)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

for file in bin/tidelark \
  lib/lv2/tidelark.lv2/manifest.ttl lib/lv2/tidelark.lv2/tidelark.ttl lib/lv2/tidelark.lv2/presets.ttl \
  lib/lv2/tidelark.lv2/tidelark.so lib/lv2/tidelark.lv2/tidelark_ui.so lib/lv2/tidelark.lv2/docs/manual.html \
  lib/vst3/Tidelark.vst3/Contents/x86_64-linux/Tidelark.so lib/vst3/Tidelark.vst3/Contents/Resources/manual.html \
  lib/clap/Tidelark.clap \
  share/doc/tidelark/manual.html share/doc/tidelark/index.html share/doc/tidelark/images/editor.png \
  share/doc/tidelark/LICENSE share/doc/tidelark/licences/Apache-2.0.txt share/doc/tidelark/licences/OFL-1.1.txt \
  share/man/man1/tidelark.1 share/bash-completion/completions/tidelark; do
  [ -f "$installed/$file" ] || fail "$prefix/$file is not installed"
done
[ -x "$installed/bin/tidelark" ] || fail "$prefix/bin/tidelark is not executable"
cmp -s "$source_dir/LICENSE" "$installed/share/doc/tidelark/LICENSE" || fail "the installed LICENSE differs"

# The plug-in in a host's view of the installed folder.
plugins=$(LV2_PATH=$installed/lib/lv2 lv2ls) || true
grep -qx 'urn:com.Quillmere:Tidelark' <<<"$plugins" || fail "lv2ls does not find urn:com.Quillmere:Tidelark in $prefix/lib/lv2"
description=$(LV2_PATH=$installed/lib/lv2 lv2info urn:com.Quillmere:Tidelark) || true
grep -q "Bundle: *file://$installed/lib/lv2/tidelark.lv2/" <<<"$description" || fail "lv2info does not show the installed bundle"

# The installed tool, run from its place, with nothing of the build beside it.
"$installed/bin/tidelark" info >"$work/info" || fail "the installed tidelark info failed"
grep -qE '^ +version +1\.3\.8$' "$work/info" || fail "the installed tidelark info shows no version 1.3.8"
opened=$(bash "$(dirname "$0")/opened-manual.sh" "$installed/bin/tidelark") || fail "the installed tool's editor opened nothing"
[ "$opened" = "file://$installed/share/doc/tidelark/manual.html" ] ||
  fail "the installed tool's information menu opened '$opened', not its installed manual"

# The man page where man looks under the prefix, and the completion where bash-completion does.
found=$(MANPATH=$installed/share/man man -w tidelark 2>/dev/null) || true
[ "$found" = "$installed/share/man/man1/tidelark.1" ] || fail "man -w tidelark under the prefix: '$found'"
registered=$(env -i HOME="$work" PATH=/usr/bin:/bin XDG_DATA_DIRS="$installed/share" bash --norc --noprofile -c \
  'source /usr/share/bash-completion/bash_completion; _completion_loader tidelark; complete -p tidelark' 2>/dev/null) || true
[ "$registered" = "complete -F _tidelark tidelark" ] || fail "bash-completion did not load the installed completion: '$registered'"

[ "$failed" = 0 ] && echo "installed under $prefix: tool, plug-ins, manual, man page and completion in place and working"
exit "$failed"
