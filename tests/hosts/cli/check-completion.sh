#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of tidelark, loaded by bash-completion as an installed completion is:
# - it is registered for the command (complete -p);
# - its commands and each command's options are those the tool's --help lists, and its name lists
#   hold the 46 parameter names, the 21 factory presets and the 40 slots (calls of the completion
#   function with COMP_WORDS set as bash sets them);
# - typed into an interactive bash on a terminal (script(1)), a Tab completes commands, options,
#   parameter names and preset names quoted the way the user began to quote them, option values
#   and only the files a place takes, and the shell then reads the words the tool should get.
#
#   check-completion.sh TOOL COMPLETION_SCRIPT
set -euo pipefail

tool=$1
completion=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || { echo "FAIL: $bash_completion is missing (Debian package bash-completion)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' '; }

# A shell with bash-completion and the completion loaded; the rest of the command line runs in it.
in_completion_shell() {
  env -i HOME="$work" PATH=/usr/bin:/bin bash --norc --noprofile -c \
    "source $bash_completion; source '$completion'; $1" 2>/dev/null
}

registered=$(in_completion_shell 'complete -p tidelark')
[ "$registered" = "complete -F _tidelark tidelark" ] || fail "complete -p tidelark: '$registered'"

# The replies to one completion, COMP_WORDS given as bash splits the line (':' and '=' break words).
replies() {
  local words=("$@") line
  line="${words[*]}"
  in_completion_shell "COMP_WORDS=($(printf '%q ' "${words[@]}")); COMP_CWORD=$((${#words[@]} - 1));
    COMP_LINE=$(printf '%q' "$line"); COMP_POINT=${#line}; _tidelark; printf '%s\n' \"\${COMPREPLY[@]}\""
}
options_of() { grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//'; }

commands=$("$tool" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { on = 0 } on { print $1 }' | sorted)
offered=$(replies tidelark "" | sorted)
[ "$offered" = "$commands" ] || fail "commands offered: '$offered'; 'tidelark --help' lists '$commands'"
for command in $commands; do
  # The long options: every command's --help lists -h beside --help, which is not offered.
  offered=$(replies tidelark "$command" -- | sorted)
  expected=$( ("$tool" "$command" --help | options_of | grep -v '^-h$'; echo --help) | sorted)
  [ "$offered" = "$expected" ] || fail "options offered for $command: '$offered'; its --help lists '$expected'"
done
count() { local n; n=$(replies "$@" | wc -l); echo "$n"; }
[ "$(count tidelark render --set "")" = 46 ] || fail "--set offers $(count tidelark render --set "") names, not 46"
[ "$(count tidelark render --preset "")" = 21 ] || fail "--preset offers $(count tidelark render --preset "") presets, not 21"
[ "$(count tidelark render --slot "")" = 40 ] || fail "--slot offers $(count tidelark render --slot "") slots, not 40"
first=$(replies tidelark render --set "" | sed -n 1p)
[ "$first" = 'Power=' ] || fail "--set's first name: '$first'"

# Typed on a terminal: each line is typed with its Tabs, then run by a stand-in tidelark that
# prints the words it gets.
mkdir -p "$work/files"
touch "$work/files/take.wav" "$work/files/take.txt" "$work/files/editor.png" "$work/files/editor.txt"
tab=$'\t'
typed=(
  "tidelark ren${tab}--de${tab}out.wav"
  "tidelark render --set L\\ Th${tab}20 ta${tab}"
  "tidelark render --set \"R Sy${tab}1/4 --format pcm2${tab}"
  "tidelark render --preset LUFS:\\ -18\\ In\\ -15${tab}--pre${tab}'VESKORAN Wo${tab}"
  "tidelark render --set=L\\ Att${tab}5"
  "tidelark preset re${tab}7"
  "tidelark snapshot --sc${tab}2 ed${tab}"
  "tidelark live --backend ja${tab}--no-w${tab}"
)
expected=(
  "<render><--demo><out.wav>"
  "<render><--set><L Threshold=20><take.wav>"
  "<render><--set><R Sync Release=1/4><--format><pcm24>"
  "<render><--preset><LUFS: -18 In -15 Out><--preset><VESKORAN Working hard - hardly working>"
  "<render><--set=L Attack=5>"
  "<preset><reset><7>"
  "<snapshot><--scale><2><editor.png>"
  "<live><--backend><jack><--no-window>"
)
{
  echo "source $bash_completion; source '$completion'; cd '$work/files'; PS1='$ '"
  echo "tidelark() { printf '<%s>' \"\$@\"; echo; }"
  printf '%s\n' "${typed[@]}"
  echo exit
} >"$work/typed"
env -i HOME="$work" PATH=/usr/bin:/bin TERM=dumb INPUTRC=/dev/null \
  script -q -c 'bash --norc --noprofile -i' /dev/null <"$work/typed" >"$work/terminal" 2>&1 || true
mapfile -t got < <(tr -d '\r' <"$work/terminal" | grep '^<')
for i in "${!typed[@]}"; do
  [ "${got[i]:-}" = "${expected[i]}" ] || fail "typed '${typed[i]//$tab/<Tab>}': the tool got '${got[i]:-}', not '${expected[i]}'"
done

[ "$failed" = 0 ] && echo "completion: commands, options, names and files as expected"
exit "$failed"
