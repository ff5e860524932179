include(${CMAKE_CURRENT_LIST_DIR}/source_kinds.cmake)

# torvin_module(<target> DIR <dir> [QT] DEPS <targets...>)
# A static library from every .cpp under DIR (not recursing into sub-folders listed in EXCLUDE).
function(torvin_module target)
  cmake_parse_arguments(M "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${M_DIR}/*.h)
  add_library(${target} STATIC ${srcs} ${hdrs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
endfunction()

# torvin_tests(<name> DIR <dir> DEPS <targets...>)
# One test executable from every *_test.cpp in DIR, with the *_fixture.cpp that hold its
# fixtures' steps; each test case is a CTest test.
function(torvin_tests name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp ${T_DIR}/*_fixture.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} torvin_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVIN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;TORVIN_SOURCE=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# torvin_subsystem(<folder> DEPS <folders...> [LINK <targets...>] [HUB])
# The library torvin_<folder> from the folder's sources. DEPS names the folders whose headers
# the folder may include; the include check (torvin_include_check, run before any of these
# libraries compiles) fails the build on any other. LINK: targets it links besides
# torvin_platform. HUB: the folder calls through the main window and is called back through
# it; the hub's libraries link as one group (torvin_app_parts), so their calls may go both
# ways, and never link each other directly.
function(torvin_subsystem folder)
  cmake_parse_arguments(S "HUB" "" "DEPS;LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(lib torvin_${folder})
  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC ${S_LINK})
  set_target_properties(${lib} PROPERTIES TORVIN_DEPS "${S_DEPS}")
  add_dependencies(${lib} torvin_include_check)
  torvin_include_rule(${folder} DEPS ${S_DEPS})
  if(S_HUB)
    set_property(GLOBAL APPEND PROPERTY TORVIN_HUB ${lib})
  endif()
endfunction()

# torvin_include_rule(<folder> [DEPS <folders...>] [ANY] [NO_QT])
# What a folder that is no subsystem library may include (torvin_subsystem() declares its own):
# DEPS the folders (or a folder below one, such as platform/ui/qt, the Qt view), ANY every
# folder of the tree, NO_QT no Qt header at all. Every folder with sources needs a rule.
function(torvin_include_rule folder)
  cmake_parse_arguments(R "ANY;NO_QT" "" "DEPS" ${ARGN})
  set(deps ${R_DEPS})
  if(R_ANY)
    list(APPEND deps "*")
  endif()
  string(REPLACE ";" "," deps "${deps}")
  set(flags "")
  if(R_NO_QT)
    set(flags ":noqt")
  endif()
  set_property(GLOBAL APPEND PROPERTY TORVIN_INCLUDE_RULES "${folder}:${deps}${flags}")
  # every file kind the check reads, so that a change to any of them runs it again
  torvin_source_globs(globs ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  set_property(GLOBAL APPEND PROPERTY TORVIN_SUBSYSTEM_SOURCES ${srcs})
endfunction()

# torvin_include_check([CYCLE_EXEMPT <folder>])
# The include check over every folder declared with torvin_subsystem() or torvin_include_rule()
# (call once, after them).
# CYCLE_EXEMPT: the declared folders must not go round in a circle once that folder is left out.
function(torvin_include_check)
  cmake_parse_arguments(C "" "CYCLE_EXEMPT" "" ${ARGN})
  set(exempt "")
  if(C_CYCLE_EXEMPT)
    set(exempt -DCYCLE_EXEMPT=${C_CYCLE_EXEMPT})
  endif()
  get_property(rules GLOBAL PROPERTY TORVIN_INCLUDE_RULES)
  get_property(sources GLOBAL PROPERTY TORVIN_SUBSYSTEM_SOURCES)
  list(JOIN rules "\n" text)
  set(rules_file ${CMAKE_BINARY_DIR}/include_rules.txt)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "${text}\n" @ONLY)
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DRULES=${rules_file} -DSTAMP=${stamp}
            ${exempt} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${rules_file} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake ${sources}
    COMMENT "Checking the includes across folders against the declared ones"
    VERBATIM)
  add_custom_target(torvin_include_check DEPENDS ${stamp})
endfunction()

# every target of a folder and its sub-folders
function(torvin_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    torvin_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# torvin_optimise_program(): call once, after every target is declared and given its
# precompiled headers (whose own targets take the level of their users). In a sanitizer build
# without optimisation (Debug) the program's code compiles at -O1, as the address sanitizer
# advises: its signal processing runs several times faster under the tests. The tests' own
# code (what links Google Test, as for the precompiled headers) stays unoptimised: it is
# most of what the build compiles and little of what the tests run.
function(torvin_optimise_program)
  if(NOT TORVIN_SANITIZE)
    return()
  endif()
  torvin_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR imported)
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if("GTest::gtest" IN_LIST links OR "torvin_testsupport" IN_LIST links)
      continue()
    endif()
    target_compile_options(${t} PRIVATE $<$<CONFIG:Debug>:-O1>)
  endforeach()
endfunction()
