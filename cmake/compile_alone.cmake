# A batched build (CMAKE_UNITY_BUILD) compiles a source together with others of its target,
# so a source that uses what it does not include compiles there from its neighbours'
# includes and fails in the default build, which compiles each source on its own. The check
# compiles every source of every batched target on its own, for its errors only (no code is
# generated), with its target's flags and precompiled headers: a target compile_alone_<t>
# each, built with the tests, and compile_alone to build them all. A source kept out of the
# batches, or first in its batch, compiles on its own in the build itself: the check passes
# it over.
option(TORVIN_COMPILE_ALONE "In a batched build, also check that each source compiles on its own" ON)

# torvin_compile_alone(): call once, after every target is declared and given its
# precompiled headers.
function(torvin_compile_alone)
  if(NOT CMAKE_UNITY_BUILD OR NOT TORVIN_COMPILE_ALONE OR NOT TORVIN_TESTS)
    return()
  endif()
  add_custom_target(compile_alone)
  torvin_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR imported
       OR NOT unity OR t MATCHES "^(torvin_pch_|link_check)")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(srcs ${t} SOURCES)
    set(alone "")
    foreach(s IN LISTS srcs)
      if(NOT s MATCHES "\\.(cpp|c)$" OR s MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${dir}/${s}")
      endif()
      get_source_file_property(generated "${s}" TARGET_DIRECTORY ${t} GENERATED)
      get_source_file_property(unbatched "${s}" TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT generated AND NOT unbatched)
        list(APPEND alone "${s}")
      endif()
    endforeach()
    if(NOT alone)
      continue()
    endif()
    set(check compile_alone_${t})
    add_library(${check} OBJECT ${alone})
    # the launcher passes over a source the target's batches compile on its own
    get_target_property(bin ${t} BINARY_DIR)
    set(launcher "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/syntax_only.sh" "${bin}/CMakeFiles/${t}.dir/Unity")
    set_target_properties(${check} PROPERTIES UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER "${launcher}" C_COMPILER_LAUNCHER "${launcher}")
    # the target's flags, and what its links ask of their users
    foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(v ${t} ${p})
      if(v)
        set_property(TARGET ${check} PROPERTY ${p} "${v}")
      endif()
    endforeach()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links)
      target_link_libraries(${check} PRIVATE ${links})
    endif()
    get_target_property(pch ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(pch)
      target_precompile_headers(${check} REUSE_FROM ${pch})
    endif()
    # after the target: the headers its build generates are there
    add_dependencies(${check} ${t})
    add_dependencies(compile_alone ${check})
  endforeach()
endfunction()
