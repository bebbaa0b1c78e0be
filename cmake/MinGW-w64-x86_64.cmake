# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit Windows, cross-compiled with Debian's MinGW-w64 GCC in its POSIX-threads flavour
# (g++-mingw-w64-x86-64-posix), so that std::thread, std::mutex and the other thread facilities
# of the C++ library work as on Linux:
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake
# Only the compilers and where the target's own headers and libraries live; what the project
# builds for Windows is in cmake/WindowsBuild.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIDELARK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIDELARK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIDELARK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TIDELARK_MINGW_TRIPLET}-windres)

# Headers and libraries from the target's tree only; programs (the tools the build runs) from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TIDELARK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
