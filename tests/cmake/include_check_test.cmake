# The include check (cmake/check_includes.cmake) on small trees: which includes it lets
# through and which it fails, and the circle check.
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch folder> -P include_check_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# case(<name> <rules> <file:text>... EXPECT <pass|fail> [MESSAGE <text>] [EXEMPT <folder>] [ONLY_THESE_RULES])
# Files are written under a fresh tree with folders a, b, main, platform/ui/qt; the rules
# are "folder:deps" lines joined by "|". b and platform hold a header each; the rules give
# them (and main) an empty rule when they name none (ONLY_THESE_RULES: as written).
function(case name rules)
  cmake_parse_arguments(C "ONLY_THESE_RULES" "EXPECT;MESSAGE;EXEMPT" "FILES;LINKS" ${ARGN})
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
  # LINKS: "path=where it leads", relative to the link's folder
  foreach(l IN LISTS C_LINKS)
    string(FIND "${l}" "=" eq)
    string(SUBSTRING "${l}" 0 ${eq} path)
    math(EXPR rest "${eq} + 1")
    string(SUBSTRING "${l}" ${rest} -1 to)
    file(CREATE_LINK "${to}" ${tree}/${path} SYMBOLIC)
  endforeach()
  if(NOT C_ONLY_THESE_RULES)
    foreach(f b main platform)
      if(NOT "|${rules}" MATCHES "\\|${f}:")
        string(APPEND rules "|${f}:")
      endif()
    endforeach()
  endif()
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
# every path is normalised, wherever its ".." stands
case(inner_parent "a:b" FILES "a/a.cpp=#include \"b/../main/m.h\"" "main/m.h=//" EXPECT fail
     MESSAGE "a/a.cpp includes b/../main/m.h, but a does not declare main")
case(inner_parent_angle "a:b" FILES "a/a.cpp=#include <b/../main/m.h>" "main/m.h=//" EXPECT fail
     MESSAGE "but a does not declare main")
case(dot_parent "a:platform" FILES "a/a.cpp=#include \"./../b/x.h\"" EXPECT fail
     MESSAGE "but a does not declare b")
case(inner_parent_declared "a:main" FILES "a/a.cpp=#include \"b/../main/m.h\"" "main/m.h=//" EXPECT pass)
case(inner_parent_outside "a:b" FILES "a/a.cpp=#include \"b/../../elsewhere/y.h\"" EXPECT fail
     MESSAGE "lies outside the tree")
# a quoted path names the file beside the including one first, as the compiler takes it
case(beside_first "a:platform" FILES "a/sub/s.cpp=#include \"b/x.h\"" "a/sub/b/x.h=//" EXPECT pass)
case(beside_missing "a:platform" FILES "a/sub/s.cpp=#include \"b/x.h\"" EXPECT fail
     MESSAGE "a/sub/s.cpp includes b/x.h, but a does not declare b")
case(beside_angle "a:platform" FILES "a/sub/s.cpp=#include <b/x.h>" "a/sub/b/x.h=//" EXPECT fail
     MESSAGE "but a does not declare b")
# platform/ stands on nothing of the program, its Qt view included
case(platform_subsystem "a:platform|platform:" FILES "platform/ui/p.cpp=#include \"a/a.h\"" "a/a.h=//"
     EXPECT fail MESSAGE "platform/ui/p.cpp includes a/a.h, but platform does not declare a")
case(platform_own "a:platform|platform:" FILES
     "platform/ui/qt/view.cpp=#include \"platform/ui/qt/view.h\"\n#include <QWidget>\n#include \"../form.h\""
     "platform/ui/form.h=//" EXPECT pass)
# a folder that declares the Qt view may include it; "*" reaches every folder but stays in the tree
case(qt_view_declared "app:platform,platform/ui/qt,main" FILES
     "app/m.cpp=#include \"platform/ui/qt/view.h\"\n#include \"main/m.h\"" "main/m.h=//" EXPECT pass)
case(qt_view_declared_only "app:platform,platform/ui/qt" FILES "app/m.cpp=#include \"main/m.h\"" "main/m.h=//"
     EXPECT fail MESSAGE "app/m.cpp includes main/m.h, but app does not declare main")
case(any_folder "t:*" FILES "t/sub/t.cpp=#include \"a/a.h\"\n#include <b/x.h>\n#include \"platform/ui/qt/view.h\""
     "a/a.h=//" "a/a.cpp=//" EXEMPT main EXPECT fail MESSAGE "a holds sources but has no include rule")
case(any_folder_ruled "t:*|a:" FILES "t/sub/t.cpp=#include \"a/a.h\"\n#include <b/x.h>\n#include \"platform/ui/qt/view.h\""
     "a/a.h=//" EXEMPT main EXPECT pass)
case(any_folder_outside "t:*" FILES "t/t.cpp=#include \"../../elsewhere/y.h\"" EXPECT fail MESSAGE "lies outside the tree")
# a folder without Qt: no Qt header in any spelling
case(no_qt_class "k::noqt" FILES "k/k.cpp=#include <QString>" EXPECT fail MESSAGE "k/k.cpp includes QString: k includes no Qt header")
case(no_qt_module "k::noqt" FILES "k/k.cpp=#include <QtCore/QObject>" EXPECT fail MESSAGE "includes no Qt header")
case(no_qt_lower "k::noqt" FILES "k/k.h=#include <qglobal.h>" EXPECT fail MESSAGE "includes no Qt header")
case(no_qt_program "k::noqt" FILES "k/k.cpp=#include \"b/x.h\"" EXPECT fail MESSAGE "but k does not declare b")
case(no_qt_plain "k::noqt" FILES "k/k.cpp=#include <vector>\n#include <sys/ioctl.h>\n#include \"k/k.h\"\n#include \"queue.h\""
     "k/k.h=//" "k/queue.h=//" EXPECT pass)
case(qt_elsewhere "k::noqt|a:platform" FILES "a/a.cpp=#include <QString>" EXPECT pass)
# every folder with sources has a rule; one without sources or a build tree needs none
case(unruled "a:platform" FILES "a/a.cpp=//" "c/c.cpp=//" EXPECT fail MESSAGE "c holds sources but has no include rule")
case(unruled_b "a:platform|platform:" FILES "a/a.cpp=//" ONLY_THESE_RULES EXPECT fail
     MESSAGE "b holds sources but has no include rule")
case(no_sources "a:platform" FILES "a/a.cpp=//" "data/d.sql=--" "out/CMakeCache.txt=#" "out/moc_x.cpp=//" EXPECT pass)
case(declares_nothing_there "a:platform,gone" FILES "a/a.cpp=//" EXPECT fail MESSAGE "a declares gone, which is no folder of the tree")
case(circle "a:b|b:a|main:a,b" FILES "a/a.cpp=//" EXEMPT main EXPECT fail
     MESSAGE "the declared folders go round in a circle")
case(circle_through_exempt "a:main|b:main,a|main:a,b" FILES "a/a.cpp=//" EXEMPT main EXPECT pass)
case(circle_unchecked "a:b|b:a" FILES "a/a.cpp=//" EXPECT pass)

# every file kind the compiler can include is read, also one no source names by its ending
foreach(ending inc hpp hh hxx h++ ipp tpp tcc cc cxx C)
  case(kind_${ending} "a:platform" FILES "a/t.${ending}=#include \"b/x.h\"" EXPECT fail
       MESSAGE "a/t.${ending} includes b/x.h, but a does not declare b")
endforeach()
case(included_any_kind "a:platform" FILES "a/a.cpp=#include \"a/table.def\"" "a/table.def=#include <b/x.h>"
     EXPECT fail MESSAGE "a/table.def includes b/x.h, but a does not declare b")
case(included_unruled "a:platform,c" FILES "a/a.cpp=#include \"c/rows.txt\"" "c/rows.txt=1,2" EXPECT fail
     MESSAGE "c/rows.txt is included by a/a.cpp, but c has no include rule")
case(unruled_kind "a:platform" FILES "a/a.cpp=//" "c/c.hpp=//" EXPECT fail MESSAGE "c holds sources but has no include rule")
# a/a.cpp holding `text` includes b/x.h, which a does not declare
function(a_includes_b name text)
  case(${name} "a:platform" FILES "a/a.cpp=${text}" EXPECT fail
       MESSAGE "a/a.cpp includes b/x.h, but a does not declare b")
endfunction()
# an include as the compiler reads it: lines joined at a backslash, comments taken out
a_includes_b(continued "#include \\\n\"b/x.h\"")
a_includes_b(continued_word "#inc\\\r\nlude <b/\\\nx.h>\r\n")
a_includes_b(comment_between "#include /* the table */ \"b/x.h\" // rows")
a_includes_b(comment_lines_between "#include /* the\n   table */ <b/x.h>")
a_includes_b(comment_before "/* rows\n */ # /**/ include \"b/x.h\"")
a_includes_b(other_spellings "%:include \"b/x.h\"\n#include_next <b/x.h>\n#import \"b/x.h\"")
# an include it cannot read fails: a macro, a comment left open
case(macro "a:platform" FILES "a/a.cpp=#define TABLE \"b/x.h\"\n#include TABLE" EXPECT fail
     MESSAGE "a/a.cpp: an include the check cannot read: #include TABLE")
case(comment_open "a:platform" FILES "a/a.cpp=#include /* \"b/x.h\"" EXPECT fail MESSAGE "the check cannot read")
# what the compiler does not include is no include: a comment, a string, a raw string;
# a "/*" in a string opens no comment
# (the texts hold no semicolon: it would split the list of files)
case(not_includes "a:platform" FILES
     "a/a.cpp=// #include \"b/x.h\"\n/*\n#include <b/x.h>\n#include MACRO */\nputs(\"#include <b/x.h>\")\nputs(R\"(\n#include \"b/x.h\"\n#include TABLE\n)\")"
     EXPECT pass)
case(star_in_string "a:platform" FILES "a/a.cpp=glob(\"rigs/*.csv\", '\"', \"*/\")\n#include \"b/x.h\""
     EXPECT fail MESSAGE "a/a.cpp includes b/x.h, but a does not declare b")
case(crlf_declared "a:b" FILES "a/a.cpp=#include \"b/x.h\"\r\n#include <vector>  \r\n" EXPECT pass)
# a carriage return alone ends a line, for the directive, a comment and a continuation alike
a_includes_b(cr_alone "int z = 1\r#include \"b/x.h\"\r")
a_includes_b(cr_alone_after_comment "// rows\r#include <b/x.h>\r")
a_includes_b(cr_alone_continued "#include \\\r\"b/x.h\"\r")
a_includes_b(continued_after_blanks "#include \\ \t\n\"b/x.h\"")
case(continued_comment_after_blanks "a:platform" FILES "a/a.cpp=// rows \\ \r\n#include \"b/x.h\"" EXPECT pass)

# blanks the compiler takes in a directive, and a byte-order mark before the first line
string(ASCII 11 vt)
string(ASCII 12 ff)
string(ASCII 239 187 191 bom)
a_includes_b(form_feed_after_hash "#${ff}include \"b/x.h\"")
a_includes_b(vertical_tab_before_hash "${vt}#include <b/x.h>")
a_includes_b(byte_order_mark "${bom}#include \"b/x.h\"")
# a symbolic link names what it leads to: a file or a folder of another folder
case(link_to_header "a:platform" FILES "a/a.cpp=#include \"a/alias.h\"" LINKS "a/alias.h=../b/x.h" EXPECT fail
     MESSAGE "a/a.cpp includes a/alias.h, but a does not declare b")
case(link_beside "a:platform" FILES "a/a.cpp=#include \"alias.h\"" LINKS "a/alias.h=../b/x.h" EXPECT fail
     MESSAGE "a/a.cpp includes alias.h, but a does not declare b")
case(link_to_folder "a:platform" FILES "a/a.cpp=#include <a/bees/x.h>" LINKS "a/bees=../b" EXPECT fail
     MESSAGE "a/a.cpp includes a/bees/x.h, but a does not declare b")
case(link_declared "a:b" FILES "a/a.cpp=#include \"a/alias.h\"" LINKS "a/alias.h=../b/x.h" EXPECT pass)
case(link_own "a:platform" FILES "a/a.cpp=#include \"a/alias.h\"" "a/real.h=//" LINKS "a/alias.h=real.h" EXPECT pass)
case(link_outside "a:platform" FILES "a/a.cpp=#include \"a/alias.h\"" LINKS "a/alias.h=/usr/include/stdio.h"
     EXPECT fail MESSAGE "a/a.cpp includes a/alias.h, which leads outside the tree")

# The check against the compiler, over generated spellings: whenever the compiler's own
# dependency list reaches b/x.h, the check fails; when it does not, the check passes.
if(CXX)
  set(leads "" "${bom}")
  # the line before the directive, and a backslash that joins the next line, with each
  # line end the compiler takes
  set(befores "")
  set(blanks "" " " "\t" "${ff}" "${vt}" "/**/")
  foreach(end "\n" "\r\n" "\r")
    list(APPEND befores "int z = 1${end}" "// rows${end}" "// rows \\${end}" "/* rows${end}*/ " "#define ROWS \\ ${end}")
    list(APPEND blanks "\\${end}")
  endforeach()
  set(befores "" ${befores})
  set(hashes "#" "%:")
  set(words include import include_next)
  set(paths "\"b/x.h\"" "<b/x.h>" "\"../b/x.h\"" "\"alias.h\"" "<a/bees/x.h>" "\"vector\"" "<a/own.h>")
  set(ends "" "\n" "\r\n" "\r")
  set(n 0)
  foreach(i RANGE 0 119)
    # a walk through the grid that visits each choice of every column
    math(EXPR seed "(${i} * 7919 + 13) % 100003")
    set(text "")
    foreach(col leads befores blanks hashes blanks words blanks paths ends)
      list(LENGTH ${col} len)
      math(EXPR pick "${seed} % ${len}")
      math(EXPR seed "(${seed} / ${len}) + ${i} * 31")
      list(GET ${col} ${pick} part)
      if(col STREQUAL "words")
        string(APPEND text "${part} ")
      else()
        string(APPEND text "${part}")
      endif()
    endforeach()
    string(REPLACE "${bom}" "" plain "${text}")
    set(name grid_${i})
    set(tree ${WORK}/${name})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree}/a ${tree}/b)
    file(WRITE ${tree}/b/x.h "#pragma once\n")
    file(WRITE ${tree}/a/own.h "#pragma once\n")
    file(CREATE_LINK ../b/x.h ${tree}/a/alias.h SYMBOLIC)
    file(CREATE_LINK ../b ${tree}/a/bees SYMBOLIC)
    file(WRITE ${tree}/a/a.cpp "${text}\n")
    execute_process(COMMAND ${CXX} -std=c++20 -w -M -I. a/a.cpp WORKING_DIRECTORY ${tree}
                    RESULT_VARIABLE crc OUTPUT_VARIABLE deps ERROR_VARIABLE cerr)
    if(NOT crc EQUAL 0)
      continue()  # a spelling the compiler refuses says nothing of the check
    endif()
    math(EXPR n "${n} + 1")
    string(REGEX REPLACE "\\\\\n" " " deps "${deps}")
    string(REGEX MATCHALL "[^ \n:]+" deps "${deps}")
    set(reached OFF)
    foreach(d IN LISTS deps)
      if(NOT IS_ABSOLUTE "${d}")
        set(d "${tree}/${d}")
      endif()
      if(EXISTS "${d}")
        file(REAL_PATH "${d}" d)
        file(REAL_PATH "${tree}/b/x.h" bx)
        if(d STREQUAL bx)
          set(reached ON)
        endif()
      endif()
    endforeach()
    file(WRITE ${tree}.rules "a:\nb:\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DRULES=${tree}.rules -P ${CHECK}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(reached AND rc EQUAL 0)
      set_property(GLOBAL APPEND PROPERTY failures "${name}: the compiler includes b/x.h, the check passed: [${plain}]")
    elseif(NOT reached AND NOT rc EQUAL 0)
      set_property(GLOBAL APPEND PROPERTY failures "${name}: the compiler does not include b/x.h, the check failed: [${plain}]\n${err}")
    endif()
  endforeach()
  if(n LESS 20)
    set_property(GLOBAL APPEND PROPERTY failures "the compiler took only ${n} of the generated spellings")
  endif()
endif()

get_property(failures GLOBAL PROPERTY failures)
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
