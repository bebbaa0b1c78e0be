# SPDX-License-Identifier: GPL-3.0-or-later
# Tidelark's bundle in real hosts from Debian's packages, run by the scripts in scripts/:
# lv2apply (lilv-utils) against the tidelark tool, jalv on a JACK server of its own (jalv,
# jackd2; also with a control set on its command line at start-up), the editor in jalv.gtk3 on
# Xvfb (also naming the preset after jalv recalls one or loads a session), and Ardour's Lua
# session tool (label "ardour", skipped when Ardour is not installed:
# TIDELARK_WITH_ARDOUR=1 make deps installs it).
# In the sanitizer build lv2apply and jalv run with the sanitizer runtime preloaded (the bundle
# copies the atom input to aligned storage, since jalv 1.6.6 hands it a buffer 4 bytes off its
# alignment); Ardour's Lua tool does not start with the runtime preloaded.
# Each test gets LV2_PATH set to the build's lv2 folder, never ~/.lv2.
add_executable(tidelark_external_hosts_audio ${CMAKE_CURRENT_LIST_DIR}/ExternalHostsAudio.cpp)
target_link_libraries(tidelark_external_hosts_audio PRIVATE PkgConfig::SNDFILE)

set(TIDELARK_EXTERNAL_HOSTS_ENV "LV2_PATH=${TIDELARK_LV2_PATH}")
if(TIDELARK_SANITIZE)
  # The instrumented bundle needs the sanitizer runtime loaded first in the host process.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE TIDELARK_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND TIDELARK_EXTERNAL_HOSTS_ENV
       "HOST_PRELOAD=${TIDELARK_ASAN_RUNTIME}" "ASAN_OPTIONS=detect_leaks=0")
endif()

set(TIDELARK_EXTERNAL_HOSTS lv2apply jalv jalv-controls)
if(NOT TIDELARK_SANITIZE)
  # jalv-ui: the editor inside jalv.gtk3 on Xvfb. Not in the sanitizer build: the instrumented
  # user interface library would need the runtime preloaded into GTK's host process; the editor's
  # library is tested there in a host of our own (lv2_ui_tests).
  list(APPEND TIDELARK_EXTERNAL_HOSTS jalv-ui jalv-preset-name ardour)
endif()
foreach(host ${TIDELARK_EXTERNAL_HOSTS})
  add_test(NAME ExternalHosts.${host}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scripts/${host}.sh
                   $<TARGET_FILE:tidelark> $<TARGET_FILE:tidelark_external_hosts_audio>)
  set_tests_properties(ExternalHosts.${host} PROPERTIES
    ENVIRONMENT "${TIDELARK_EXTERNAL_HOSTS_ENV}" TIMEOUT 300 LABELS external_hosts)
endforeach()
# jackd fails to start while another server starts (the live tests' servers too).
set_tests_properties(ExternalHosts.jalv ExternalHosts.jalv-controls PROPERTIES RESOURCE_LOCK jackd)
if(NOT TIDELARK_SANITIZE)
  set_tests_properties(ExternalHosts.jalv-ui ExternalHosts.jalv-preset-name PROPERTIES RESOURCE_LOCK jackd)
  set_tests_properties(ExternalHosts.ardour PROPERTIES LABELS "external_hosts;ardour" SKIP_RETURN_CODE 77
                       TIMEOUT 900)
endif()
