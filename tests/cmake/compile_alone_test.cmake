# The compile-alone check (cmake/compile_alone.cmake) on a small tree (compile_alone/): a
# source that compiles in its batch only from a neighbour's include fails the build, and
# names itself, also one that stood first in its batch, passed over, the build before; the
# batch alone still builds.
#   cmake -DTORVIN_CMAKE=<cmake folder> -DWORK=<scratch folder> -DGENERATOR=<generator> -P compile_alone_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(c "leaning;build;two.cpp" "whole;pass;" "off;pass;" "moved;build;three.cpp")
  list(GET c 0 name)
  list(GET c 1 expect)  # build (fails there) or pass
  list(GET c 2 message)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  if(name STREQUAL "moved")
    # the tree as it stood before, built whole
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/compile_alone -B ${dir} -G ${GENERATOR}
                            -DTORVIN_CMAKE=${TORVIN_CMAKE} -DCASE=${name} -DSTAGE=1
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    endif()
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name}: the tree before does not build:\n${out}${err}")
      continue()
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/compile_alone -B ${dir} -G ${GENERATOR}
                          -DTORVIN_CMAKE=${TORVIN_CMAKE} -DCASE=${name} -DSTAGE=2
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(APPEND failures "${name}: the tree does not configure:\n${out}${err}")
    continue()
  endif()
  # the batch compiles in every case
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} --target a RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(APPEND failures "${name}: the library's batch does not compile:\n${out}${err}")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(got pass)
  if(NOT rc EQUAL 0)
    set(got build)
  endif()
  if(NOT got STREQUAL expect)
    list(APPEND failures "${name}: expected ${expect}, got ${got}\n${out}${err}")
  elseif(message)
    string(FIND "${out}${err}" "${message}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: the output lacks \"${message}\":\n${out}${err}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
