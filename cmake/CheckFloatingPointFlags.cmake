# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<source> -P CheckFloatingPointFlags.cmake
#
# Fails unless every compile command of the build is free of the flags that let the compiler
# change floating-point results (fast-math and its parts, contraction into fused multiply-adds),
# and every source of the engine, the parameter maths and the engine's tests is compiled with
# -ffp-contract=off -fno-fast-math. The commands hold every flag that reaches the compiler:
# target options, usage requirements of linked libraries, CMAKE_CXX_FLAGS and CXXFLAGS.

cmake_minimum_required(VERSION 3.25)

# Folders whose arithmetic must give the same bits on every build.
set(reproducible_folders dsp plugin framework/plug tests/dsp tests/reference)
set(required_flags -ffp-contract=off -fno-fast-math)
set(forbidden_flags
  "-ffast-math" "-Ofast" "-ffp-contract=fast" "-ffp-contract=on" "-funsafe-math-optimizations"
  "-fassociative-math" "-freciprocal-math" "-ffinite-math-only" "-fno-signed-zeros")

include(${CMAKE_CURRENT_LIST_DIR}/CompileCommandsCheck.cmake)
tidelark_read_compile_commands()

set(failures "")
set(checked 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  separate_arguments(arguments UNIX_COMMAND "${command}")
  foreach(flag IN LISTS forbidden_flags)
    if(flag IN_LIST arguments)
      string(APPEND failures "\n  ${file}: ${flag}")
    endif()
  endforeach()
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  foreach(folder IN LISTS reproducible_folders)
    if(relative MATCHES "^${folder}/")
      math(EXPR checked "${checked} + 1")
      foreach(flag IN LISTS required_flags)
        if(NOT flag IN_LIST arguments)
          string(APPEND failures "\n  ${file}: no ${flag}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

tidelark_check_verdict("Floating-point flags" "${failures}" ${checked}
  "No source of ${reproducible_folders} in ${COMPILE_COMMANDS}"
  "${count} compile commands checked, ${checked} of them reproducible sources")
