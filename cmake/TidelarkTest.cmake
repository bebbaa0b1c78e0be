# SPDX-License-Identifier: GPL-3.0-or-later
# tidelark_add_test(NAME SOURCES src... LIBS lib... [PROPERTIES prop value...])
# Declares one GoogleTest executable and registers its tests with ctest, each with the given
# test properties besides the timeout. In a Windows build each executable is one test, run under
# wine (tests/windows/WindowsTests.cmake).
find_package(Threads REQUIRED)
if(WIN32)
  include(${PROJECT_SOURCE_DIR}/tests/windows/WindowsTests.cmake)
  return()
endif()
find_package(GTest REQUIRED)
include(GoogleTest)

# The leak checker's options for every test of the sanitizer build, and for the programs the tests
# start (a compile definition of the same text): what the system's drawing, font and X libraries
# keep until the process ends is suppressed by module (tests/support/lsan-third-party.supp), and
# allocations are unwound with the slow unwinder, so that a stack through those libraries (built
# without frame pointers) still reaches the module that made the allocation.
set(TIDELARK_LSAN_OPTIONS
    "suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-third-party.supp:fast_unwind_on_malloc=0")
function(tidelark_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE TIDELARK_LSAN_OPTIONS="${TIDELARK_LSAN_OPTIONS}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 600 ENVIRONMENT "LSAN_OPTIONS=${TIDELARK_LSAN_OPTIONS}" ${ARG_PROPERTIES})
endfunction()
