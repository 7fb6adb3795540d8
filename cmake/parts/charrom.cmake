# The character ROM and the Shift-JIS tables are generated at build time from unifont
# and the C library's CP932 converter by a host tool, machine/charset/main/gen-charrom.cpp.
set(TX_UNIFONT_JP /usr/share/unifont/unifont_jp.hex CACHE FILEPATH "unifont's Japanese glyphs (.hex)")
set(TX_UNIFONT /usr/share/unifont/unifont.hex CACHE FILEPATH "unifont's glyphs (.hex)")
foreach(f ${TX_UNIFONT_JP} ${TX_UNIFONT})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: install the Debian package unifont (scripts/setup-deps.sh)")
  endif()
endforeach()

add_executable(tx_gen_charrom ${CMAKE_SOURCE_DIR}/machine/charset/main/gen-charrom.cpp)

set(TX_CHARROM_DIR ${CMAKE_BINARY_DIR}/generated/machine)
set(TX_CHARROM_OUT ${TX_CHARROM_DIR}/charrom-data.inc ${TX_CHARROM_DIR}/charset-data.inc)
add_custom_command(
  OUTPUT ${TX_CHARROM_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TX_CHARROM_DIR}
  COMMAND tx_gen_charrom ${TX_UNIFONT_JP} ${TX_UNIFONT} ${TX_CHARROM_DIR}
  DEPENDS tx_gen_charrom ${TX_UNIFONT_JP} ${TX_UNIFONT}
  COMMENT "Generating the character ROM and Shift-JIS tables"
  VERBATIM)
add_custom_target(tx_charrom_data DEPENDS ${TX_CHARROM_OUT})
set_source_files_properties(${TX_CHARROM_OUT} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
target_sources(tx_machine_charset PRIVATE ${TX_CHARROM_OUT})
add_dependencies(tx_machine_charset tx_charrom_data)
tx_room_generated(tx_machine_charset machine/charrom-data.inc machine/charset-data.inc)

