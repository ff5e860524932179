# The include check (cmake/check_includes.cmake) on small trees: which includes it lets
# through and which it fails, and the circle check.
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch folder> -P include_check_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# case(<name> <rules> <file:text>... EXPECT <pass|fail> [MESSAGE <text>] [EXEMPT <folder>])
# Files are written under a fresh tree with folders a, b, main, platform/ui/qt; the rules
# are "folder:deps" lines joined by "|".
function(case name rules)
  cmake_parse_arguments(C "" "EXPECT;MESSAGE;EXEMPT" "FILES" ${ARGN})
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(d a/sub b main platform/ui/qt)
    file(MAKE_DIRECTORY ${tree}/${d})
  endforeach()
  file(WRITE ${tree}/b/x.h "#pragma once\n")
  file(WRITE ${tree}/platform/ui/qt/view.h "#pragma once\n")
  foreach(f IN LISTS C_FILES)
    string(FIND "${f}" "=" eq)
    string(SUBSTRING "${f}" 0 ${eq} path)
    math(EXPR rest "${eq} + 1")
    string(SUBSTRING "${f}" ${rest} -1 text)
    file(WRITE ${tree}/${path} "${text}\n")
  endforeach()
  string(REPLACE "|" "\n" rule_text "${rules}")
  file(WRITE ${tree}.rules "${rule_text}\n")
  set(exempt "")
  if(C_EXEMPT)
    set(exempt -DCYCLE_EXEMPT=${C_EXEMPT})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DRULES=${tree}.rules ${exempt} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(got pass)
  if(NOT rc EQUAL 0)
    set(got fail)
  endif()
  if(NOT got STREQUAL C_EXPECT)
    set_property(GLOBAL APPEND PROPERTY failures "${name}: expected ${C_EXPECT}, got ${got}\n${err}")
  elseif(C_MESSAGE)
    string(FIND "${err}" "${C_MESSAGE}" found)
    if(found LESS 0)
      set_property(GLOBAL APPEND PROPERTY failures "${name}: the message lacks \"${C_MESSAGE}\":\n${err}")
    endif()
  endif()
endfunction()

case(quoted_declared "a:b|b:platform" FILES "a/a.cpp=#include \"b/x.h\"" EXPECT pass)
case(quoted_undeclared "a:platform|b:platform" FILES "a/a.cpp=#include \"b/x.h\"" EXPECT fail
     MESSAGE "a/a.cpp includes b/x.h, but a does not declare b")
case(angle_undeclared "a:platform|b:platform" FILES "a/a.cpp=#include <b/x.h>" EXPECT fail
     MESSAGE "a/a.cpp includes b/x.h, but a does not declare b")
case(angle_declared "a:b|b:platform" FILES "a/a.h=#  include <b/x.h>" EXPECT pass)
case(parent_undeclared "a:platform|b:platform" FILES "a/a.cpp=#include \"../b/x.h\"" EXPECT fail
     MESSAGE "a/a.cpp includes ../b/x.h, but a does not declare b")
case(grandparent_undeclared "a:platform|b:platform" FILES "a/sub/s.cpp=#include \"../../b/x.h\"" EXPECT fail
     MESSAGE "a/sub/s.cpp includes ../../b/x.h, but a does not declare b")
case(parent_own_folder "a:platform" FILES "a/sub/s.cpp=#include \"../a.h\"" "a/a.h=//" EXPECT pass)
case(system_headers "a:platform" FILES "a/a.cpp=#include <vector>\n#include <QtCore/QString>\n#include \"local.h\""
     EXPECT pass)
case(qt_view_angle "a:platform" FILES "a/a.cpp=#include <platform/ui/qt/view.h>" EXPECT fail
     MESSAGE "the Qt view is for the program's start-up only")
case(qt_view_relative "a:platform" FILES "a/a.cpp=#include \"../platform/ui/qt/view.h\"" EXPECT fail
     MESSAGE "the Qt view is for the program's start-up only")
case(outside_tree "a:platform" FILES "a/a.cpp=#include \"../../elsewhere/y.h\"" EXPECT fail
     MESSAGE "lies outside the tree")
case(circle "a:b|b:a|main:a,b" FILES "a/a.cpp=//" EXEMPT main EXPECT fail
     MESSAGE "the declared folders go round in a circle")
case(circle_through_exempt "a:main|b:main,a|main:a,b" FILES "a/a.cpp=//" EXEMPT main EXPECT pass)
case(circle_unchecked "a:b|b:a" FILES "a/a.cpp=//" EXPECT pass)

get_property(failures GLOBAL PROPERTY failures)
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
