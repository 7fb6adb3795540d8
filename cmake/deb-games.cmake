# CPack runs this on the staged files of the Debian package before packing them: a
# game's programs live in /usr/games there.
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${root}/bin")
  message(FATAL_ERROR "deb-games.cmake: no ${root}/bin in the staged package")
endif()
file(RENAME "${root}/bin" "${root}/games")
