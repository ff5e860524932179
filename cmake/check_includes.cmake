# Fails when a folder includes a header of a top-level folder it does not declare, when a
# folder with sources has no rule, or when the declared folders go round in a circle outside
# the exempt folder.
#   cmake -DSOURCE_DIR=<tree> -DRULES=<file> [-DSTAMP=<file>] [-DCYCLE_EXEMPT=<folder>] -P check_includes.cmake
# RULES holds one line per folder: "<folder>:<declared>,<declared>...[:noqt]". A declared
# entry is a top-level folder, a folder below one ("platform/ui/qt"), or "*" for any folder
# of the tree; "noqt": the folder includes no Qt header.
# Every file the compiler can take as a source or header is read (cmake/source_kinds.cmake),
# and every file of the tree an include names, whatever its ending. An include is read as
# the compiler reads it: a line ends at a line feed, a carriage return, or both; lines
# joined where a backslash (blanks after it allowed) ends one, comments taken out
# (strings kept whole), "#include", "#include_next", "#import" and "%:include"; one whose
# path it cannot read (a macro, a comment left open) fails the check.
# Every include counts, quoted or in angle brackets ("rigwin/engine.h", <rig/engine.h>). Its
# path is normalised ("rig/../main/x.h" is "main/x.h"); a quoted one counts from the
# including file's folder when it names a file there, or starts with "./" or "../", and
# from the top of the tree otherwise; then its first path element names the folder. A
# folder may always include its own headers; "platform/ui/qt/" (the Qt view) is for the
# program's start-up: only a folder that declares it (or "*") may include it.
# With CYCLE_EXEMPT the declared folders must not go round in a circle once that one
# folder (the main window, which gathers every other) is left out.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/source_kinds.cmake)

file(STRINGS "${RULES}" rule_lines)
set(folders "")
foreach(line IN LISTS rule_lines)
  string(FIND "${line}" ":" colon)
  string(SUBSTRING "${line}" 0 ${colon} folder)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${line}" ${rest} -1 deps)
  set(flags "")
  string(FIND "${deps}" ":" colon)
  if(colon GREATER_EQUAL 0)
    math(EXPR rest "${colon} + 1")
    string(SUBSTRING "${deps}" ${rest} -1 flags)
    string(SUBSTRING "${deps}" 0 ${colon} deps)
  endif()
  string(REPLACE "," ";" deps "${deps}")
  list(APPEND folders ${folder})
  set(allowed_${folder} ${deps})
  set(noqt_${folder} OFF)
  if(flags STREQUAL "noqt")
    set(noqt_${folder} ON)
  elseif(flags)
    message(FATAL_ERROR "${folder}: unknown flag \"${flags}\" in ${RULES}")
  endif()
endforeach()

# the folders an include can name: every top-level folder of the tree
file(GLOB tops RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(top_folders "")
foreach(t IN LISTS tops)
  if(IS_DIRECTORY "${SOURCE_DIR}/${t}" AND NOT t MATCHES "^(\\.|build)"
     AND NOT EXISTS "${SOURCE_DIR}/${t}/CMakeCache.txt")  # a build tree inside the sources
    list(APPEND top_folders ${t})
  endif()
endforeach()

# The include lines of a file as the compiler reads them, into out: each line
# "<path>, "path or ?text (one the check cannot read). Lines are joined at a backslash
# before the line end; comments go, string and character literals (raw strings in the
# R"(...)" form) stay whole, so that a "/*" or "//" in them opens no comment. Backslashes,
# square brackets and semicolons stand in for themselves by control characters meanwhile
# (a semicolon would split the list of pieces; a square bracket would hold it together).
string(ASCII 1 bs)
string(ASCII 2 lb)
string(ASCII 3 rb)
string(ASCII 4 sc)
# blanks inside a directive line, as the compiler takes them: form feed and vertical tab too
string(ASCII 11 vt)
string(ASCII 12 ff)
set(ws "[ \t${vt}${ff}]")
set(piece_regex "R\"\\(([^)]|\\)+[^)\"])*\\)+\"|\"([^\"${bs}\n]|${bs}.)*\"|'([^'${bs}\n]|${bs}.)*'") # literals
string(APPEND piece_regex "|/\\*([^*]|\\*+[^*/])*\\*+/|//[^\n]*|[^\"'/R]+|.")              # comments, the rest
set(directive_regex "^${ws}*(#|%:)${ws}*(include_next|include|import)")
set(path_regex "${directive_regex}${ws}*(<([^>]+)>|\"([^\"]+)\")${ws}*$")
function(read_includes file out)
  file(READ "${file}" text)
  # a byte-order mark before the first line is no text of it
  file(READ "${file}" head LIMIT 3 HEX)
  if(head STREQUAL "efbbbf")
    string(SUBSTRING "${text}" 3 -1 text)
  endif()
  # a line ends at a line feed, a carriage return and line feed, or a carriage return alone
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\r" "\n" text "${text}")
  # lines joined where a backslash ends one, blanks between them allowed
  string(REGEX REPLACE "\\\\${ws}*\n" "" text "${text}")
  if(NOT text MATCHES "include|import")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "${bs}" text "${text}")
  string(REPLACE "[" "${lb}" text "${text}")
  string(REPLACE "]" "${rb}" text "${text}")
  string(REPLACE ";" "${sc}" text "${text}")
  string(REGEX MATCHALL "${piece_regex}" pieces "${text}")
  # a comment is a blank, and a raw string one line: what they hold is no directive
  list(TRANSFORM pieces REPLACE "^/[*/].*" " ")
  list(TRANSFORM pieces REPLACE "\n" " " REGEX "^R\"")
  list(JOIN pieces "" text)
  string(REGEX MATCHALL "\n${ws}*(#|%:)${ws}*(include|import)[^\n]*" lines "\n${text}")
  set(found "")
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 1 -1 line)
    string(REPLACE "${bs}" "\\" line "${line}")
    string(REPLACE "${lb}" "[" line "${line}")
    string(REPLACE "${rb}" "]" line "${line}")
    string(REPLACE "${sc}" "," line "${line}")
    if(line MATCHES "${path_regex}")
      if(CMAKE_MATCH_4)
        list(APPEND found "<${CMAKE_MATCH_4}")
      else()
        list(APPEND found "\"${CMAKE_MATCH_5}")
      endif()
    else()
      string(STRIP "${line}" line)
      list(APPEND found "?${line}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Qt's headers: <QString>, <QtCore/QString>, and in angle brackets <qglobal.h>
set(qt_regex "^(Q[A-Za-z0-9_]+|Qt[A-Za-z0-9_]*/.*)$")
set(qt_lower_regex "^q[a-z0-9_]+\\.h$")
set(faults "")
# every folder with C or C++ sources needs a rule
foreach(t IN LISTS top_folders)
  if(NOT t IN_LIST folders)
    torvin_source_globs(globs "${SOURCE_DIR}/${t}")
    file(GLOB_RECURSE unruled ${globs})
    if(unruled)
      list(APPEND faults "${t} holds sources but has no include rule")
    endif()
  endif()
endforeach()
# the files to read, as paths in the tree: each folder's sources, then every file of the
# tree an include names
set(todo "")
foreach(folder IN LISTS folders)
  foreach(dep IN LISTS allowed_${folder})
    if(NOT dep STREQUAL "*" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${dep}")
      list(APPEND faults "${folder} declares ${dep}, which is no folder of the tree")
    endif()
  endforeach()
  torvin_source_globs(globs "${SOURCE_DIR}/${folder}")
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${globs})
  list(APPEND todo ${sources})
endforeach()
file(REAL_PATH "${SOURCE_DIR}" real_root)
set(read "")
while(todo)
  list(POP_FRONT todo rel)
  if(rel IN_LIST read)
    continue()
  endif()
  list(APPEND read "${rel}")
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  set(any OFF)
  if("*" IN_LIST allowed_${folder})
    set(any ON)
  endif()
  read_includes("${SOURCE_DIR}/${rel}" includes)
  get_filename_component(src_dir "${rel}" DIRECTORY)
  foreach(inc IN LISTS includes)
    string(SUBSTRING "${inc}" 0 1 bracket)
    string(SUBSTRING "${inc}" 1 -1 header)
    if(bracket STREQUAL "?")
      list(APPEND faults "${rel}: an include the check cannot read: ${header}")
      continue()
    endif()
    if(noqt_${folder} AND (header MATCHES "${qt_regex}" OR (bracket STREQUAL "<" AND header MATCHES "${qt_lower_regex}")))
      list(APPEND faults "${rel} includes ${header}: ${folder} includes no Qt header")
      continue()
    endif()
    # the path inside the tree it names: from the including file's folder, or from the top
    set(path "${header}")
    cmake_path(APPEND src_dir "${header}" OUTPUT_VARIABLE beside)
    cmake_path(NORMAL_PATH beside)
    if(header MATCHES "^\\.\\.?/" OR (bracket STREQUAL "\"" AND EXISTS "${SOURCE_DIR}/${beside}"
                                      AND NOT IS_DIRECTORY "${SOURCE_DIR}/${beside}"))
      set(path "${beside}")
    endif()
    cmake_path(NORMAL_PATH path)
    if(path MATCHES "^\\.\\./" OR path STREQUAL "..")
      list(APPEND faults "${rel} includes ${header}, which lies outside the tree")
      continue()
    endif()
    # a symbolic link names the file it leads to: that file's folder is the one included
    if(EXISTS "${SOURCE_DIR}/${path}")
      file(REAL_PATH "${SOURCE_DIR}/${path}" real)
      cmake_path(IS_PREFIX real_root "${real}" NORMALIZE inside)
      if(NOT inside)
        list(APPEND faults "${rel} includes ${header}, which leads outside the tree")
        continue()
      endif()
      file(RELATIVE_PATH path "${real_root}" "${real}")
    endif()
    # a file of the tree it names is read too, whatever its ending, under its folder's rule
    if(EXISTS "${SOURCE_DIR}/${path}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${path}" AND NOT path IN_LIST read)
      string(REGEX REPLACE "/.*" "" named_folder "${path}")
      if(named_folder IN_LIST folders)
        list(APPEND todo "${path}")
      elseif(path MATCHES "/")
        list(APPEND faults "${path} is included by ${rel}, but ${named_folder} has no include rule")
      endif()
    endif()
    if(NOT path MATCHES "/")
      continue()  # a system header, or a generated header of the folder's own build
    endif()
    string(REGEX REPLACE "/.*" "" target_folder "${path}")
    if(any OR target_folder STREQUAL folder OR NOT target_folder IN_LIST top_folders)
      continue()
    endif()
    if(path MATCHES "^platform/ui/qt/")
      if(NOT "platform/ui/qt" IN_LIST allowed_${folder})
        list(APPEND faults "${rel} includes ${header}: the Qt view is for the program's start-up only")
      endif()
      continue()
    endif()
    if(NOT target_folder IN_LIST allowed_${folder})
      list(APPEND faults "${rel} includes ${header}, but ${folder} does not declare ${target_folder}")
    endif()
  endforeach()
endwhile()

# Circles among the declarations: a depth-first walk from each folder, the exempt folder
# left out; a folder met again on the path closes a circle.
function(walk node path)
  if(node STREQUAL "${CYCLE_EXEMPT}" OR NOT node IN_LIST folders)
    return()
  endif()
  list(FIND path "${node}" at)
  if(at GREATER_EQUAL 0)
    list(SUBLIST path ${at} -1 circle)
    list(APPEND circle ${node})
    list(JOIN circle " -> " text)
    set_property(GLOBAL APPEND PROPERTY circles "${text}")
    return()
  endif()
  get_property(done GLOBAL PROPERTY walked)
  if(node IN_LIST done)
    return()
  endif()
  list(APPEND path ${node})
  foreach(dep IN LISTS allowed_${node})
    if(NOT dep STREQUAL node)
      walk(${dep} "${path}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY walked ${node})
endfunction()
if(DEFINED CYCLE_EXEMPT)
  foreach(folder IN LISTS folders)
    walk(${folder} "")
  endforeach()
endif()
get_property(circles GLOBAL PROPERTY circles)
if(circles)
  list(REMOVE_DUPLICATES circles)
  foreach(c IN LISTS circles)
    list(APPEND faults "the declared folders go round in a circle: ${c}")
  endforeach()
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across folders that break the declared rules "
                      "(declare the folder in its torvin_subsystem() call, or reach it through a folder it may use):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
