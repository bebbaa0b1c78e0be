# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the man page's Markdown into roff: cmark-gfm's man output under a .TH header, with
# section titles on their .SH/.SS lines (where whatis and lexgrog look for them) and every
# option paragraph ("**--option** *ARG*" then a line starting with ": ") as a tagged paragraph.
#   cmake -DCMARK=... -DMARKDOWN=tidelark.1.md -DOUTPUT=tidelark.1 -DVERSION=1.3.8 -P BuildManPage.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var CMARK MARKDOWN OUTPUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildManPage.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND "${CMARK}" --to man --width 0 "${MARKDOWN}"
  OUTPUT_VARIABLE roff
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${MARKDOWN}")
endif()

# ".PP\n\f[B]--state\f[] \f[I]FILE\f[]\n: Restore ..." -> ".TP\n\f[B]--state\f[] \f[I]FILE\f[]\nRestore ..."
string(REGEX REPLACE "\\.PP\n([^\n]*)\n: " ".TP\n\\1\n" roff "${roff}")
# ".SH\nNAME\n.PP\n" -> ".SH NAME\n" (again while headings follow each other, as each match takes
# the line break before the next one)
set(roff "\n${roff}")
set(joined "")
while(NOT joined STREQUAL roff)
  set(joined "${roff}")
  string(REGEX REPLACE "\n\\.(SH|SS)\n([^\n]*)\n(\\.PP\n)?" "\n.\\1 \\2\n" roff "${roff}")
endwhile()
string(REGEX REPLACE "^\n" "" roff "${roff}")
# The previous font, written as the regular one.
string(REPLACE "\\f[]" "\\f[R]" roff "${roff}")
if(roff MATCHES "\n: ")
  message(FATAL_ERROR "${MARKDOWN}: an option's description (\": \") that does not follow its option line")
endif()

get_filename_component(name "${OUTPUT}" NAME_WE)
string(TOUPPER "${name}" title)
file(WRITE "${OUTPUT}.part" ".TH ${title} 1 \"\" \"Tidelark ${VERSION}\" \"User Commands\"\n${roff}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
