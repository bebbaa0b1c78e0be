#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page against the tool's own help: every command that 'tidelark --help' lists has its
# section (.SS under COMMANDS), every option the command's --help lists appears in that section
# (or, for the settings options, in SETTINGS, which the section then names), and every option of
# 'tidelark --help' appears under OPTIONS. The page must also format without a groff warning.
#
#   check-man-page.sh TOOL MAN_PAGE
set -euo pipefail

tool=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0

[ -s "$page" ] || { echo "FAIL: $page is missing" >&2; exit 1; }

# The options a help text lists: words starting with one or two dashes and a letter.
options_of() {
  grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u
}
# Whether the option appears, as a whole word, in a file.
mentions() { grep -qE -- "(^|[^A-Za-z0-9-])$1([^A-Za-z0-9-]|\$)" "$2"; }

# The page's text per section, the roff escapes of dashes and fonts removed: global.txt (OPTIONS),
# settings.txt (SETTINGS), command-NAME.txt (COMMANDS' subsections).
sed -E -e 's/\\-/-/g' -e 's/\\f(\[[A-Z]*\]|[BIRP])//g' "$page" | awk -v dir="$work" '
  /^\.SH / { sh = substr($0, 5); ss = ""; out = (sh == "OPTIONS") ? dir "/global.txt" : (sh == "SETTINGS") ? dir "/settings.txt" : ""; next }
  /^\.SS / { ss = substr($0, 5); out = (sh == "COMMANDS") ? dir "/command-" ss ".txt" : ""; if (out != "") printf "" > out; next }
  out != "" { print > out }'
touch "$work/global.txt" "$work/settings.txt"

help=$("$tool" --help)
commands=$(printf '%s\n' "$help" | awk '/^Commands:/ { on = 1; next } on && /^$/ { on = 0 } on { print $1 }' | sort -u)
[ -n "$commands" ] || fail "'tidelark --help' lists no command"

for option in $(printf '%s\n' "$help" | options_of); do
  mentions "$option" "$work/global.txt" || fail "'tidelark --help' lists $option; the man page's OPTIONS does not"
done

for command in $commands; do
  section="$work/command-$command.txt"
  if [ ! -f "$section" ]; then
    fail "the man page has no section for the command $command"
    continue
  fi
  for option in $("$tool" "$command" --help | options_of); do
    if mentions "$option" "$section"; then continue; fi
    if grep -q 'SETTINGS' "$section" && mentions "$option" "$work/settings.txt"; then continue; fi
    fail "'tidelark $command --help' lists $option; the man page's section on $command does not"
  done
done

# groff's warnings, as lintian reads them.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "groff warns about the man page: $warnings"

[ "$failed" = 0 ] && echo "man page: $(echo $commands | wc -w) commands, every option of their help found"
exit "$failed"
