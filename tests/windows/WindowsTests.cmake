# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of a Windows build (cmake/WindowsBuild.cmake): GoogleTest built from the sources that
# Debian's googletest package installs, with the same toolchain; every test executable run under
# wine64 (tests/windows/wine.sh) in a private wine prefix that the fixture test WinePrefix.Setup
# makes once per test run in a temporary folder and WinePrefix.Cleanup removes.
#
# tidelark_add_test(NAME SOURCES src... LIBS lib... [PROPERTIES prop value...]), as on Linux, but
# one ctest test per executable (a wine process start per test case would cost more than the case).

set(TIDELARK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
if(NOT EXISTS ${TIDELARK_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${TIDELARK_GOOGLETEST_SOURCE}: install the Debian package "
                      "googletest (scripts/install-deps.sh does)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TIDELARK_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# wine64 as Debian installs it (the wine64 package; /usr/lib/wine is not on the PATH).
find_program(TIDELARK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(TIDELARK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(TIDELARK_WINE_RUN bash ${PROJECT_SOURCE_DIR}/tests/windows/wine.sh ${PROJECT_BINARY_DIR}/wine-prefix.path
    ${TIDELARK_WINE64} ${TIDELARK_WINESERVER})
if(TIDELARK_WINE64 AND TIDELARK_WINESERVER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDELARK_WINE_RUN})
  add_test(NAME WinePrefix.Setup COMMAND ${TIDELARK_WINE_RUN} --setup)
  add_test(NAME WinePrefix.Cleanup COMMAND ${TIDELARK_WINE_RUN} --cleanup)
  set_tests_properties(WinePrefix.Setup PROPERTIES FIXTURES_SETUP WinePrefix TIMEOUT 300)
  set_tests_properties(WinePrefix.Cleanup PROPERTIES FIXTURES_CLEANUP WinePrefix TIMEOUT 60)
else()
  # Built all the same; the one test that says why nothing runs reports itself skipped.
  add_test(NAME WineTests COMMAND ${CMAKE_COMMAND} -E echo "wine64 is not installed: the Windows tests do not run")
  set_tests_properties(WineTests PROPERTIES SKIP_REGULAR_EXPRESSION "not installed")
  message(STATUS "wine64 not found: the Windows tests are built but not run")
endif()

function(tidelark_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  tidelark_add_wine_test(${name} ${name} --gtest_brief=1)
  if(ARG_PROPERTIES AND TEST ${name})
    set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# tidelark_add_wine_test(NAME COMMAND [ARGS...]): a ctest test that runs a program of the build (or
# a script whose programs run under wine) with the prefix made; nothing without wine.
function(tidelark_add_wine_test name)
  if(NOT TIDELARK_WINE64 OR NOT TIDELARK_WINESERVER)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED WinePrefix TIMEOUT 900)
endfunction()
