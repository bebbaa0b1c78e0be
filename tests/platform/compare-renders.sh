#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# compare-renders.sh LINUX_DUMP WINDOWS_DUMP.exe, run by tests/windows/wine.sh --env (WINE64 set):
# the Linux build's renders into linux-render/, then the Windows build's under wine compared with
# them; the table goes to render-difference.md. Both in the current folder.
set -euo pipefail
linux_dump=$1
windows_dump=$2
if [ ! -x "$linux_dump" ]; then
  echo "compare-renders: $linux_dump is not built (make windows builds it)" >&2
  exit 1
fi
rm -rf linux-render
mkdir linux-render
"$linux_dump" linux-render
"$WINE64" "$windows_dump" --compare linux-render render-difference.md
rm -rf linux-render
