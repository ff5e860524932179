# What the sound library adds to its sources: FFTW for the analyser's transform, and the
# word list and help page that ship with the program, built in so that any folder has them.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET GLOBAL fftw3)
target_link_libraries(torvin_sound PUBLIC PkgConfig::FFTW3)
set(_sound_gen ${CMAKE_BINARY_DIR}/sound_generated)
set(_sound_texts ${CMAKE_SOURCE_DIR}/data/dict.txt ${CMAKE_SOURCE_DIR}/data/spechelp.html)
string(REPLACE ";" "|" _sound_inputs "${_sound_texts}")
add_custom_command(
  OUTPUT ${_sound_gen}/sound_texts.h
  COMMAND ${CMAKE_COMMAND} -DOUT=${_sound_gen}/sound_texts.h
          -DINPUTS=${_sound_inputs} -P ${CMAKE_SOURCE_DIR}/platform/db/embed_text.cmake
  DEPENDS ${_sound_texts} ${CMAKE_SOURCE_DIR}/platform/db/embed_text.cmake
  COMMENT "Embedding the word list and the analyser's help page"
  VERBATIM)
target_sources(torvin_sound PRIVATE ${_sound_gen}/sound_texts.h)
target_include_directories(torvin_sound PRIVATE ${_sound_gen})
install(FILES ${CMAKE_SOURCE_DIR}/data/spechelp.html DESTINATION bin)
