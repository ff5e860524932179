# The database schemas of data/ are built into torvin_db, so that the program can create a
# missing database from any folder. Included by platform/CMakeLists.txt after torvin_db.
set(_torvin_db_gen ${CMAKE_CURRENT_BINARY_DIR}/db_generated)
set(_torvin_db_schemas ${CMAKE_SOURCE_DIR}/data/rigsetup.sql ${CMAKE_SOURCE_DIR}/data/tuner.sql)
string(REPLACE ";" "|" _torvin_db_inputs "${_torvin_db_schemas}")
add_custom_command(
  OUTPUT ${_torvin_db_gen}/schema_texts.h
  COMMAND ${CMAKE_COMMAND} -DOUT=${_torvin_db_gen}/schema_texts.h
          -DINPUTS=${_torvin_db_inputs} -P ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  DEPENDS ${_torvin_db_schemas} ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  COMMENT "Embedding database schemas"
  VERBATIM)
target_sources(torvin_db PRIVATE ${_torvin_db_gen}/schema_texts.h)
target_include_directories(torvin_db PRIVATE ${_torvin_db_gen})
