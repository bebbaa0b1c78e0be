# SPDX-License-Identifier: GPL-3.0-or-later
# Turns one Markdown page into HTML: cmark-gfm for the body, the page template around it.
#   cmake -DCMARK=... -DMARKDOWN=page.md -DTEMPLATE=page.html.in -DOUTPUT=page.html
#         -DTITLE="..." -DVERSION=1.3.8 [-DFILL=@NAME@|table.md,...] -P BuildPage.cmake
# Headings of level 2 and 3 get an id made from their text, so that a table of contents can
# link to them ("Preset loudness" becomes id="preset-loudness").
cmake_minimum_required(VERSION 3.25)

foreach(var CMARK MARKDOWN TEMPLATE OUTPUT TITLE VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildPage.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${MARKDOWN}" markdown)
# FILL: comma-separated MARKER|FILE pairs; each marker in the page is replaced by the file's text.
if(DEFINED FILL)
  string(REPLACE "," ";" fills "${FILL}")
  foreach(fill ${fills})
    string(REPLACE "|" ";" pair "${fill}")
    list(GET pair 0 marker)
    list(GET pair 1 file)
    file(READ "${file}" insert)
    string(FIND "${markdown}" "${marker}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${MARKDOWN} has no ${marker}")
    endif()
    string(REPLACE "${marker}" "${insert}" markdown "${markdown}")
  endforeach()
endif()
if(markdown MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${MARKDOWN}: ${CMAKE_MATCH_0} is not filled in")
endif()

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
get_filename_component(out_name "${OUTPUT}" NAME)
set(md_file "${out_dir}/.${out_name}.md")
file(WRITE "${md_file}" "${markdown}")
execute_process(
  COMMAND "${CMARK}" --to html --extension table --extension autolink --extension strikethrough "${md_file}"
  OUTPUT_VARIABLE body
  RESULT_VARIABLE status)
file(REMOVE "${md_file}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${MARKDOWN}")
endif()

# Heading ids.
foreach(level 2 3)
  set(done "")
  set(rest "${body}")
  while(TRUE)
    string(FIND "${rest}" "<h${level}>" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${open} before)
    math(EXPR text_at "${open} + 4")
    string(SUBSTRING "${rest}" ${text_at} -1 rest)
    string(FIND "${rest}" "</h${level}>" close)
    string(SUBSTRING "${rest}" 0 ${close} text)
    string(REGEX REPLACE "<[^>]*>" "" slug "${text}")
    string(REGEX REPLACE "&[a-z]+;" "" slug "${slug}")
    string(TOLOWER "${slug}" slug)
    string(REGEX REPLACE "[^a-z0-9]+" "-" slug "${slug}")
    string(REGEX REPLACE "^-+|-+$" "" slug "${slug}")
    string(APPEND done "${before}<h${level} id=\"${slug}\">")
  endwhile()
  set(body "${done}${rest}")
endforeach()

file(READ "${TEMPLATE}" page)
string(REPLACE "@PAGE_TITLE@" "${TITLE}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@PAGE_BODY@" "${body}" page "${page}")
file(WRITE "${OUTPUT}.part" "${page}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
