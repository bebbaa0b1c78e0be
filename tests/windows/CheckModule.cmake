# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DMODULE=<dll> "-DEXPORTS=a;b" -P CheckModule.cmake
#
# Fails unless the Windows module MODULE exports exactly EXPORTS and imports only from Windows' own
# DLLs, and none of the POSIX calls that a Linux code path would make (files through descriptors,
# links, processes, signals, the dynamic loader, POSIX threads): what a Windows user has, and
# nothing of the Linux code left on the Windows path. Read from the module's import and export
# tables as `objdump -p` prints them.

cmake_minimum_required(VERSION 3.25)

# Windows' own DLLs, by name (case-insensitive): the kernel, the user interface and the shell, COM,
# the C runtime that every Windows has (msvcrt) or the universal one.
set(allowed_dlls
  "^kernel32\\.dll$" "^user32\\.dll$" "^gdi32\\.dll$" "^advapi32\\.dll$" "^shell32\\.dll$" "^ole32\\.dll$"
  "^msvcrt\\.dll$" "^ucrtbase\\.dll$" "^api-ms-win-[a-z0-9-]+\\.dll$")

# POSIX calls, under their own names and the C runtime's underscored and wide ones.
set(posix_calls
  "^_?w?(open|creat|read|write|close|lseek|lseeki64|dup|dup2|pipe|fsync|commit|ftruncate|chsize)$"
  "^_?w?(unlink|rename|rmdir|mkdir|chmod|umask|access|stat|stat64|stat64i32|fstat|fstat64|lstat|readlink|symlink|link)$"
  "^_?w?(opendir|readdir|closedir|getcwd|chdir)$"
  "^_?(getpid|kill|fork|wait|waitpid|popen|pclose|spawnv?p?e?|execv?p?e?|sigaction|sigprocmask|raise)$"
  "^(dlopen|dlsym|dlclose|dladdr|dlerror)$" "^pthread_")
# Imported, but not called from a Windows code path: std::random_device of the static C++ runtime
# (libstdc++'s random.o, which its explicit string instantiations bring along) keeps a descriptor
# source for /dev/urandom beside rand_s, the one Windows takes.
set(runtime_exceptions "_read" "_close")

execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()
string(REPLACE "\n" ";" lines "${dump}")

set(failures "")
set(dlls "")
set(exports "")
set(section "")
set(imports 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    set(dll "${CMAKE_MATCH_1}")
    list(APPEND dlls "${dll}")
    set(section import)
    string(TOLOWER "${dll}" lower)
    set(allowed FALSE)
    foreach(pattern IN LISTS allowed_dlls)
      if(lower MATCHES "${pattern}")
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      string(APPEND failures "\n  imports ${dll}, which is not one of Windows' own DLLs")
    endif()
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section export)
  elseif(line MATCHES "^[ \t]*$")
    set(section "")
  elseif(section STREQUAL import AND line MATCHES "^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+([A-Za-z_][A-Za-z0-9_@]*)")
    set(name "${CMAKE_MATCH_1}")
    math(EXPR imports "${imports} + 1")
    if(name IN_LIST runtime_exceptions)
      continue()
    endif()
    foreach(pattern IN LISTS posix_calls)
      if(name MATCHES "${pattern}")
        string(APPEND failures "\n  imports the POSIX call ${name} from ${dll}")
      endif()
    endforeach()
  elseif(section STREQUAL export AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] ([A-Za-z_][A-Za-z0-9_@]*)")
    list(APPEND exports "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(imports EQUAL 0)
  string(APPEND failures "\n  no import read from the objdump output")
endif()
list(SORT exports)
set(expected ${EXPORTS})
list(SORT expected)
if(NOT exports STREQUAL expected)
  string(APPEND failures "\n  exports [${exports}], expected [${expected}]")
endif()

if(failures)
  message(FATAL_ERROR "${MODULE}:${failures}")
endif()
message(STATUS "${MODULE}: exports ${exports}; imports ${imports} functions from ${dlls}")
