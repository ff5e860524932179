# Batched compiles (CMake's unity build, -DCMAKE_UNITY_BUILD=ON), for a build made once such
# as scripts/setup's: a target's sources compile eight to a batch, so that each header is
# parsed and each inline function generated once a batch instead of once a source. The
# sources below have file-local names that clash with another source's of their target:
# they compile on their own.
set(TORVIN_UNITY_ALONE
  panel/slider_set.cpp
  rigdb/fn_csv.cpp
  rigdb/rig_csv.cpp
  accessories/direct_pf.cpp
  accessories/tuner_f.cpp
  tests/platform/comm/fake_rig_test.cpp
  tests/rigdb/rig_csv_test.cpp
  tests/rig/session/replies_test.cpp)

# g++ takes a batch's sources for headers, and says of each type of a source's own that uses
# a file-local one that it uses the anonymous namespace in a header
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# torvin_unity_alone(): call once, after every target is declared.
function(torvin_unity_alone)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  # every folder the build adds (a source's properties are kept per folder)
  set(dirs "")
  set(todo ${CMAKE_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo d)
    list(APPEND dirs ${d})
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND todo ${subdirs})
  endwhile()
  foreach(f IN LISTS TORVIN_UNITY_ALONE)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
