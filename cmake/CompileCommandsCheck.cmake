# SPDX-License-Identifier: GPL-3.0-or-later
# What the checks over a build's compile commands share (CheckFloatingPointFlags.cmake,
# CheckIncludeDirections.cmake): reading COMPILE_COMMANDS, and the verdict.

# Sets commands (the JSON array) and count in the caller's scope; fails on an empty build.
macro(tidelark_read_compile_commands)
  file(READ "${COMPILE_COMMANDS}" commands)
  string(JSON count LENGTH "${commands}")
  if(count EQUAL 0)
    message(FATAL_ERROR "${COMPILE_COMMANDS} holds no compile command")
  endif()
endmacro()

# Fails with the collected failures under a title, or when nothing was checked; else says how
# much was checked.
function(tidelark_check_verdict title failures checked nothing_checked summary)
  if(failures)
    message(FATAL_ERROR "${title}:${failures}")
  endif()
  if(checked EQUAL 0)
    message(FATAL_ERROR "${nothing_checked}")
  endif()
  message(STATUS "${summary}")
endfunction()
