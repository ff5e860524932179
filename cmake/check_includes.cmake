# Fails when a folder includes a header of a top-level folder it does not declare.
#   cmake -DSOURCE_DIR=<tree> -DRULES=<file> [-DSTAMP=<file>] -P check_includes.cmake
# RULES holds one line per folder: "<folder>:<declared folder>,<declared folder>...".
# Only quoted includes count ("rig/engine.h"); their first path element names the folder.
# A folder may always include its own headers; "platform/ui/qt/" (the Qt view) is for the
# program's start-up only, so no folder with rules may include it.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${RULES}" rule_lines)
set(folders "")
foreach(line IN LISTS rule_lines)
  string(FIND "${line}" ":" colon)
  string(SUBSTRING "${line}" 0 ${colon} folder)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${line}" ${rest} -1 deps)
  string(REPLACE "," ";" deps "${deps}")
  list(APPEND folders ${folder})
  set(allowed_${folder} ${deps})
endforeach()

# the folders an include can name: every top-level folder of the tree
file(GLOB tops RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(top_folders "")
foreach(t IN LISTS tops)
  if(IS_DIRECTORY "${SOURCE_DIR}/${t}" AND NOT t MATCHES "^(\\.|build)")
    list(APPEND top_folders ${t})
  endif()
endforeach()

set(faults "")
foreach(folder IN LISTS folders)
  foreach(dep IN LISTS allowed_${folder})
    if(NOT dep IN_LIST top_folders)
      list(APPEND faults "${folder} declares ${dep}, which is no folder of the tree")
    endif()
  endforeach()
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(src IN LISTS sources)
    file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${src}")
    foreach(inc IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${inc}")
      if(header MATCHES "^platform/ui/qt/")
        list(APPEND faults "${rel} includes ${header}: the Qt view is for the program's start-up only")
        continue()
      endif()
      if(NOT header MATCHES "/")
        continue()  # a generated header of the folder's own build
      endif()
      string(REGEX REPLACE "/.*" "" target_folder "${header}")
      if(target_folder STREQUAL folder OR NOT target_folder IN_LIST top_folders)
        continue()
      endif()
      if(NOT target_folder IN_LIST allowed_${folder})
        list(APPEND faults "${rel} includes ${header}, but ${folder} does not declare ${target_folder}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across folders that are not declared "
                      "(declare the folder in its torvin_subsystem() call, or reach it through a folder it may use):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
