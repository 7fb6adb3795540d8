# Installing (make install, make uninstall) and the Debian package (make deb): the two
# programs, the launcher entry, the icon in every size, the AppStream metainfo and the
# manual pages, in the GNU directories.
include(GNUInstallDirs)

set(TX_APP_ID org.tesserix.Tesserix)
set(TX_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/desktop)
set(TX_GEN_DESKTOP ${CMAKE_BINARY_DIR}/generated/desktop)
# Where the pictures of docs/ are published; the metainfo's screenshots point there.
set(TESSERIX_SCREENSHOT_URL "https://tesserix.example.org/screenshots" CACHE STRING
    "Web folder that holds the README pictures (docs/*.png) for the AppStream metainfo")

# --version names the checkout the build was configured from.
find_package(Git QUIET)
set(TX_GIT_DESCRIBE "")
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --tags
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE TX_GIT_DESCRIBE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
target_compile_definitions(tx_host_shared PRIVATE TESSERIX_GIT_DESCRIBE="${TX_GIT_DESCRIBE}")

configure_file(${TX_DESKTOP_DIR}/${TX_APP_ID}.metainfo.xml.in ${TX_GEN_DESKTOP}/${TX_APP_ID}.metainfo.xml @ONLY)

# The PNG icons, drawn from the SVG by our own rasteriser at build time.
add_executable(tx_render_icon ${CMAKE_SOURCE_DIR}/tools/main/render-icon.cpp ${CMAKE_SOURCE_DIR}/tools/icon-raster.cpp)
target_include_directories(tx_render_icon PRIVATE ${CMAKE_SOURCE_DIR})
set(TX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TX_ICON_PNGS)
foreach(size ${TX_ICON_SIZES})
  set(png ${TX_GEN_DESKTOP}/icons/${size}/${TX_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TX_GEN_DESKTOP}/icons/${size}
    COMMAND tx_render_icon ${TX_DESKTOP_DIR}/${TX_APP_ID}.svg ${size} ${png}
    DEPENDS tx_render_icon ${TX_DESKTOP_DIR}/${TX_APP_ID}.svg
    VERBATIM)
  list(APPEND TX_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages, compressed without a time stamp so the package is the same every build.
set(TX_MANPAGES)
foreach(page tesserix.6 tesserix-import.1)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(gz ${TX_GEN_DESKTOP}/${page}.gz)
  set(source ${TX_DESKTOP_DIR}/${page})
  if(page STREQUAL "tesserix.6")
    # The English of the screens comes from the README's table.
    set(source ${TX_GEN_DESKTOP}/${page})
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md -DIN=${TX_DESKTOP_DIR}/${page} -DOUT=${source}
              -P ${CMAKE_SOURCE_DIR}/cmake/man-screens.cmake
      DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${TX_DESKTOP_DIR}/${page} ${CMAKE_SOURCE_DIR}/cmake/man-screens.cmake
      VERBATIM)
  endif()
  add_custom_command(
    OUTPUT ${gz}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${gz}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND TX_MANPAGES ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(tx_desktop_files ALL DEPENDS ${TX_ICON_PNGS} ${TX_MANPAGES})

install(TARGETS tesserix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's module in a folder of the program's own, found from the program's place.
install(TARGETS tesserix-window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tesserix)
file(RELATIVE_PATH TX_WINDOW_MODULE_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tesserix)
target_compile_definitions(tx_host PRIVATE TX_WINDOW_MODULE_DIR="${TX_WINDOW_MODULE_DIR}")
if(TARGET tesserix-import)
  install(TARGETS tesserix-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${TX_DESKTOP_DIR}/${TX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${TX_DESKTOP_DIR}/${TX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${TX_GEN_DESKTOP}/${TX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${TX_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${TX_GEN_DESKTOP}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(
  OUTPUT ${TX_GEN_DESKTOP}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${TX_DESKTOP_DIR}/changelog ${TX_GEN_DESKTOP}/changelog.gz
  DEPENDS ${TX_DESKTOP_DIR}/changelog
  VERBATIM)
add_custom_target(tx_changelog ALL DEPENDS ${TX_GEN_DESKTOP}/changelog.gz)

# make deb: the same files under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesserix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tesserix developers <tesserix@tesserix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle for the PC-9801 on an emulated machine")
set(CPACK_PACKAGE_DESCRIPTION "Tesserix is a picture puzzle: a picture is cut into square panels and
scrambled by turning whole rows and columns; slide them back with the
keyboard, the mouse or a gamepad. The game is a PC-9801 MS-DOS program
with its own mouse driver, run on an emulated PC-9801 that comes with it.
tesserix-import turns ordinary images into puzzles.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb-games.cmake)
include(CPack)

# The tests of all this: the installed layout validated and removed again, the package
# checked by lintian and run from a scratch root. (Recorded play is tested in test_host.)
add_test(NAME desktop.install-layout
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/install-layout.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
# The installed documents say what the README says: the screens' English in the manual
# page, the trace events and the importer's formats named alike.
add_test(NAME desktop.docs-agree COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/docs-agree.sh ${CMAKE_BINARY_DIR}
                                         ${CMAKE_SOURCE_DIR})
add_test(NAME desktop.package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(desktop.install-layout desktop.package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# Both install from the build tree: one at a time.
set_tests_properties(desktop.install-layout desktop.package PROPERTIES RESOURCE_LOCK tesserix-install)
# The config file's writes, as a user whose file modes count.
if(TARGET test_host)
  add_test(NAME desktop.config-as-nobody
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/as-nobody.sh $<TARGET_FILE:test_host> "ConfigFile.*")
  set_tests_properties(desktop.config-as-nobody PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
add_test(NAME desktop.setup-deps COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/setup-deps.sh ${CMAKE_SOURCE_DIR})
