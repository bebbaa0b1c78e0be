# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DLAUNCHER=...] -P ThreadSanitizerBuild.cmake
# Configures the project under ThreadSanitizer in BINARY_DIR (once; later runs rebuild what
# changed), builds only lv2_handover_tests and runs it: a data race it reports fails the test.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ThreadSanitizer build: ${what} failed (${status})")
  endif()
endfunction()

set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
              -DTIDELARK_TSAN=ON)
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  run_step("configuring" ${configure})
endif()
run_step("building lv2_handover_tests" ${CMAKE_COMMAND} --build ${BINARY_DIR} --target lv2_handover_tests)
run_step("the test under ThreadSanitizer"
         ${CMAKE_COMMAND} -E env "TSAN_OPTIONS=halt_on_error=1:abort_on_error=0:exitcode=66"
         ${BINARY_DIR}/tests/hosts/lv2/lv2_handover_tests)
