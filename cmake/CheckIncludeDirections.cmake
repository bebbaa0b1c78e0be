# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<source> -P CheckIncludeDirections.cmake
#
# Fails when a layer includes a project header that its layer may not see. The files checked are
# every source of the build's compile commands under the folders below and every header beside
# them; a project header is an include in quotes whose path starts with one of the project's
# top-level folders. Each folder may include only the folders listed for it (its own among them).

cmake_minimum_required(VERSION 3.25)

# "folder: the folders it may include". Arrows point down only: the engine sees nothing of ours, the
# framework nothing of the plug-in, its editor or presets, the plug-in no editor, preset store,
# host, host wrapper or graphics (it knows no plug-in format), the preset store no graphics. An entry may also name one header: the artwork
# program reads where the editor places its controls, and nothing else of the editor.
set(rules
  "dsp: dsp"
  "plugin: plugin dsp framework/plug"
  "presets: presets plugin dsp framework/plug framework/files framework/text"
  "ui: ui plugin presets dsp framework/plug framework/graphics framework/files framework/text resources"
  "framework: framework"
  "resources: resources framework/graphics ui/EditorGeometry.h")
set(project_folders dsp plugin presets ui framework resources hosts tests bench)

include(${CMAKE_CURRENT_LIST_DIR}/CompileCommandsCheck.cmake)
tidelark_read_compile_commands()

set(files "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  if(relative MATCHES "^\\.\\.")
    continue()
  endif()
  list(APPEND files "${relative}")
  get_filename_component(folder "${relative}" DIRECTORY)
  file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h")
  list(APPEND files ${headers})
endforeach()
list(REMOVE_DUPLICATES files)

set(failures "")
set(checked 0)
foreach(relative IN LISTS files)
  foreach(rule IN LISTS rules)
    string(REPLACE ":" "" rule "${rule}")
    separate_arguments(parts UNIX_COMMAND "${rule}")
    list(GET parts 0 layer)
    if(NOT relative MATCHES "^${layer}/")
      continue()
    endif()
    list(SUBLIST parts 1 -1 allowed)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SOURCE_DIR}/${relative}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(NOT top IN_LIST project_folders)
        continue()
      endif()
      set(permitted FALSE)
      foreach(folder IN LISTS allowed)
        if(included STREQUAL folder OR included MATCHES "^${folder}/")
          set(permitted TRUE)
        endif()
      endforeach()
      if(NOT permitted)
        string(APPEND failures "\n  ${relative} includes ${included} (${layer}/ may include ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

tidelark_check_verdict("Include directions" "${failures}" ${checked}
  "No file of the layers in ${COMPILE_COMMANDS}" "${checked} files of the layers checked")
