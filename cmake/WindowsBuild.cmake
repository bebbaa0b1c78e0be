# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build (cross-compiled with cmake/MinGW-w64-x86_64.cmake) holds: the engine, the
# plug-in core, the preset store, the output files and the VST3 and CLAP plug-ins, for now without
# their editor, and the tests that run under wine (tests/windows).
#
# Left out, as they build on Linux only:
# - the editor and its graphics layer, the artwork program and the resources it draws: cairo,
#   FreeType, libjpeg and Xlib have no MinGW build in Debian;
# - the tidelark tool (libsndfile, libebur128, CLI11, RtAudio) and the benchmarks;
# - the LV2 bundle: its Turtle files are written at build time by a program of the build (which
#   a cross build would have to run under wine), for a format that few Windows hosts load;
# - libTidelark.so, the host-interface library (framework/aax) with its version script;
# - the manual: its pictures and tables are made by the Linux tool; the bundles get the Linux
#   build's copy (TIDELARK_LINUX_BUILD).
set(TIDELARK_EDITOR OFF)
set(TIDELARK_BENCH OFF)
set(TIDELARK_DOCS OFF)

# The C and C++ runtimes, libgcc and winpthreads linked in: a plug-in or a test program needs no
# DLL but Windows' own (tests/windows checks the imports).
add_link_options(-static -static-libgcc -static-libstdc++)

# The wide-character Windows API (file names in UTF-16), Windows 7 and later, and no min/max
# macros from <windows.h>.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# nlohmann JSON (header-only, Debian's nlohmann-json3-dev) for the preset store: its headers alone,
# through a folder that holds nothing else, as the rest of /usr/include is Linux's.
set(TIDELARK_NLOHMANN_INCLUDE ${PROJECT_BINARY_DIR}/include-nlohmann)
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann JSON is missing: install the Debian package nlohmann-json3-dev (scripts/install-deps.sh does)")
endif()
file(MAKE_DIRECTORY ${TIDELARK_NLOHMANN_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${TIDELARK_NLOHMANN_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TIDELARK_NLOHMANN_INCLUDE})

# A Linux build of the same tree (build/release): its manual (docs/html) goes into the VST3 bundle
# and beside the CLAP plug-in, and its render of the demo is what the Windows render is compared
# with (tests/platform). Empty: the plug-ins go without the manual and the comparison does not run.
set(TIDELARK_LINUX_BUILD "" CACHE PATH "A Linux build of the same tree, for its manual and its render")
set(TIDELARK_HTML_DOCS "")
if(TIDELARK_LINUX_BUILD)
  set(TIDELARK_HTML_DOCS ${TIDELARK_LINUX_BUILD}/docs/html)
endif()

# tidelark_copy_html_docs(TARGET DESTINATION): a target of the default build that puts a fresh copy
# of TIDELARK_HTML_DOCS at DESTINATION, replacing the folder whole so that nothing stale stays.
function(tidelark_copy_html_docs target destination)
  # Depending on the manual makes a missing one an error of the build rather than an empty folder.
  add_custom_target(${target} ALL
    DEPENDS ${TIDELARK_HTML_DOCS}/manual.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TIDELARK_HTML_DOCS} ${destination}
    COMMENT "Copying the manual to ${destination}"
    VERBATIM)
endfunction()
