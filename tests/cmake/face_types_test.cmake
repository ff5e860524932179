# The face types on a small tree (tests/cmake/face_types): each read_*.cpp reads the face of a
# lamp, a state word or a Start/Stop button in its own spelling and must not compile; each
# set_*.cpp sets faces and must compile. Every case compiles with the plain controls
# (-DPLAIN_CONTROLS), so a read fails for the face type alone.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<tree top> -DCASES=<folder> -DWORK=<scratch> -P face_types_test.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB reads RELATIVE ${CASES} ${CASES}/read_*.cpp)
file(GLOB sets RELATIVE ${CASES} ${CASES}/set_*.cpp)
list(SORT reads)
if(NOT reads OR NOT sets)
  message(FATAL_ERROR "no cases in ${CASES}")
endif()
set(failures "")

# The tree is copied twice, plain controls and face types, each with its window's header
# precompiled (the cases then take a fraction of a second each).
foreach(kind plain face)
  set(dir ${WORK}/${kind})
  file(REMOVE_RECURSE ${dir})
  file(COPY ${CASES}/ DESTINATION ${dir})
  set(defs "")
  if(kind STREQUAL "plain")
    set(defs -DPLAIN_CONTROLS)
  endif()
  set(flags_${kind} -std=c++20 -w -fno-diagnostics-color -I${SOURCE_DIR} ${defs} ${EXTRA_FLAGS})
  execute_process(COMMAND ${CXX} ${flags_${kind}} -x c++-header station.h -o station.h.gch
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "station.h (${kind}) does not compile:\n${err}")
  endif()
  list(APPEND flags_${kind} -fsyntax-only)
endforeach()

# every case, on the plain controls, in one run of the compiler
execute_process(COMMAND ${CXX} ${flags_plain} ${reads} ${sets} WORKING_DIRECTORY ${WORK}/plain
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND failures "the cases do not compile on the plain controls:\n${err}\n")
endif()

# the setters on the face types
execute_process(COMMAND ${CXX} ${flags_face} ${sets} WORKING_DIRECTORY ${WORK}/face RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND failures "setting faces does not compile:\n${err}\n")
endif()

# the reads on the face types, in one run of the compiler (it compiles each on its own): each
# must fail on its own lines (or its .inc file's), not in the headers it includes
execute_process(COMMAND ${CXX} ${flags_face} ${reads} WORKING_DIRECTORY ${WORK}/face RESULT_VARIABLE rc ERROR_VARIABLE err)
file(WRITE ${WORK}/reads.log "${err}")
string(REPLACE ";" "," err "${err}")
string(REPLACE "[" "<" err "${err}")
string(REPLACE "]" ">" err "${err}")
string(REPLACE "\n" ";" err_lines "${err}")
foreach(c IN LISTS reads)
  set(failed OFF)
  set(in_case OFF)
  foreach(line IN LISTS err_lines)
    if(line MATCHES "^${c}: " OR line MATCHES "^In file included from ${c}:")
      set(in_case ON)
    elseif(line MATCHES "^read_[a-z_]+\\.cpp: " OR line MATCHES "^In file included from read_")
      set(in_case OFF)
    endif()
    if(line MATCHES "^${c}:[0-9]+:[0-9]+: error" OR (in_case AND line MATCHES "^[a-z_]+\\.inc:[0-9]+:[0-9]+: error"))
      set(failed ON)
    endif()
  endforeach()
  if(NOT failed)
    string(APPEND failures "${c}: a read of a face compiles (compiler said: ${WORK}/reads.log)\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH reads n)
message(STATUS "${n} spellings of a face read fail to compile; setting faces compiles")
