# Fails when product code reads a lamp, a caption or a colour to learn a state it acts on:
# power, transmitting, polling, general coverage, the narrow filter, the local tone, the
# band-scope marker, the selected rig address and port, a scan running, the tuner key, the
# meter and AGC words, the level bars shown, and the analyser's filter, speed lock, freeze
# and scope view. Each is a value its writers set and its readers read; the faces are drawn
# from it.
#   cmake -DSOURCE_DIR=<tree> -P check_face_reads.cmake
# Looks at the .cpp and .h files of the tree's folders except tests, bench, platform (the
# controls themselves) and build folders.
cmake_minimum_required(VERSION 3.25)

# What a read of a face looks like: the lamps of these states, a caption compared with a
# text, a colour compared with a value. A line that only repaints a face when it differs
# ("if (b.ColorButtonUp() != c) b.ColorButtonUp = c;") is not a read of state.
set(patterns
    "(Shape2|XmitDot1|PollOn|GenDot|Shape13|VOX|Shape1|Rem1|Nar1|SDDe)\\.Visible\\(\\)"
    "(Light|Mark)\\([^)]*\\)\\.Visible\\(\\)"
    "Caption\\(\\) *[!=]="
    "(ForeColor|BackColor|ColorButtonUp)\\(\\) *[!=]="
    "Label1[04]\\.Caption\\(\\)"
    "Command2\\.Caption\\(\\)")
# Reads that stay, by file and line text: what they decide is a face, not a state.
set(allowed
    # the design's system colours resolved once at load
    "main/rig_form.cpp|BackColor() == ui::vbButtonFace"
    "main/rig_form.cpp|ForeColor() == ui::vbButtonText"
    # repaint only on a change of colour
    "panel/panel.cpp|if (b.ColorButtonUp() != c) b.ColorButtonUp = c"
    "panel/panel.cpp|if (l.label->BackColor() != l.resting) l.label->BackColor = l.resting"
    # the band plan paints only: it lights a band button in the unlit colour and puts out
    # the lit ones, leaving a face in a third colour as it is
    "tuning/band_plan.cpp|buttons[m.slot]->ColorButtonUp() == f.UnlitColor"
    "tuning/band_plan.cpp|if (i != lit && buttons[i]->ColorButtonUp() == f.LitColor)"
    # the option button whose caption is the saved speed is the one chosen
    "cluster/set_speed.cpp|if (o->Caption() == speedText_) o->Value = true"
    # a saved set-up holds the function keys' face colours; the replay presses a key whose
    # colour differs from the saved one
    "main/setup_replay.cpp|return vb::Val(line_) != static_cast<double>(b.ColorButtonUp())"
    "main/setup_replay.cpp|} else if (key.ColorButtonUp() == f.LitColor) {")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(found "")
foreach(rel IN LISTS sources)
  if(rel MATCHES "^(tests|bench|platform|build[^/]*|_deps)/" OR rel MATCHES "/CMakeFiles/")
    continue()
  endif()
  # one list element a line: the list's own separators and brackets kept out of the way
  file(READ ${SOURCE_DIR}/${rel} text)
  string(REPLACE ";" "<semi>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    string(REPLACE "<semi>" ";" line "${line}")
    string(REPLACE "<lb>" "[" line "${line}")
    string(REPLACE "<rb>" "]" line "${line}")
    string(REPLACE "<bs>" "\\" line "${line}")
    string(STRIP "${line}" code)
    if(code MATCHES "^//")
      continue()
    endif()
    foreach(p IN LISTS patterns)
      if(code MATCHES "${p}")
        set(ok OFF)
        foreach(a IN LISTS allowed)
          string(FIND "${a}" "|" bar)
          string(SUBSTRING "${a}" 0 ${bar} afile)
          math(EXPR rest "${bar} + 1")
          string(SUBSTRING "${a}" ${rest} -1 atext)
          string(FIND "${code}" "${atext}" at)
          if(rel STREQUAL afile AND at GREATER_EQUAL 0)
            set(ok ON)
          endif()
        endforeach()
        if(NOT ok)
          string(APPEND found "${rel}:${n}: ${code}\n")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "A state is read from its lamp, caption or colour; read its value instead:\n${found}")
endif()
