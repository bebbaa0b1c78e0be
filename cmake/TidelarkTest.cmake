# tidelark_add_test(NAME SOURCES src... LIBS lib... [PROPERTIES prop value...])
# Declares one GoogleTest executable and registers its tests with ctest, each with the given
# test properties besides the timeout.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)
function(tidelark_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ${ARG_PROPERTIES})
endfunction()
