# The browser build (make web): configured with emcmake into build-web/, it builds the
# machine, the driver and the game as WebAssembly twice over: the page (tesserix.js,
# tesserix.wasm, index.html and its script) and the headless runner for node
# (tesserix-node.js). Its build tools come from the native build (TX_NATIVE_TOOLS): the
# character ROM's generator and the icon's renderer. The default drive is drawn by the
# page itself, with the desktop's generators and quantiser, when drive A is made.
# In the native build this part adds the web tests, which use build-web/ when it is there.

if(NOT EMSCRIPTEN)
  # The built page and node runner against this build (skipped, saying why, where the
  # web build or the browser is missing). Not in the sanitizer build: its page is the same.
  if(NOT TESSERIX_SANITIZE)
    set(TX_WEB_BUILD ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "the web build tested by make test")
    add_test(NAME web.node-e2e
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/node-e2e.sh ${TX_WEB_BUILD} $<TARGET_FILE:tesserix>)
    add_test(NAME web.browser
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/browser-test.sh ${TX_WEB_BUILD} $<TARGET_FILE:tesserix>)
    add_test(NAME web.tabs COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/tabs-test.sh ${TX_WEB_BUILD})
    set_tests_properties(web.node-e2e web.browser web.tabs PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
    set_tests_properties(web.browser web.tabs PROPERTIES RESOURCE_LOCK browser)
  endif()
  # The page's zip reader and writer under node's own test runner.
  find_program(TX_NODE node)
  if(TX_NODE)
    add_test(NAME web.zip COMMAND ${TX_NODE} --test ${CMAKE_SOURCE_DIR}/tests/web/zip.test.mjs)
  endif()
  return()
endif()

set(TX_NATIVE_TOOLS "" CACHE PATH "the native build holding tx_gen_charrom and tx_render_icon")
foreach(tool tx_gen_charrom tx_render_icon)
  if(NOT EXISTS ${TX_NATIVE_TOOLS}/${tool})
    message(FATAL_ERROR "${TX_NATIVE_TOOLS}/${tool} is missing: build it natively first (make web does)")
  endif()
endforeach()
set(TX_UNIFONT_JP /usr/share/unifont/unifont_jp.hex CACHE FILEPATH "unifont's Japanese glyphs (.hex)")
set(TX_UNIFONT /usr/share/unifont/unifont.hex CACHE FILEPATH "unifont's glyphs (.hex)")

# Unwinding signals need C++ exceptions in every object, the rooms made before this part
# too; the page adds asyncify at link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
get_property(TX_WEB_ROOMS GLOBAL PROPERTY TX_ROOM_TARGETS)
foreach(room ${TX_WEB_ROOMS})
  target_compile_options(${room} PRIVATE -fexceptions)
endforeach()
# -O2: -O3 buys the game nothing and costs build time and size.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")

# stb's headers without the rest of the host's /usr/include.
set(TX_WEB_STB ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${TX_WEB_STB})
file(CREATE_LINK /usr/include/stb ${TX_WEB_STB}/stb SYMBOLIC)

# The rooms up to the game's program are the native build's (CMakeLists.txt).
tx_finish_rooms()
set(TX_CHARROM_DIR ${CMAKE_BINARY_DIR}/generated/machine)
set(TX_CHARROM_OUT ${TX_CHARROM_DIR}/charrom-data.inc ${TX_CHARROM_DIR}/charset-data.inc)
add_custom_command(
  OUTPUT ${TX_CHARROM_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TX_CHARROM_DIR}
  COMMAND ${TX_NATIVE_TOOLS}/tx_gen_charrom ${TX_UNIFONT_JP} ${TX_UNIFONT} ${TX_CHARROM_DIR}
  DEPENDS ${TX_NATIVE_TOOLS}/tx_gen_charrom ${TX_UNIFONT_JP} ${TX_UNIFONT}
  COMMENT "Generating the character ROM and Shift-JIS tables"
  VERBATIM)
add_custom_target(tx_charrom_data DEPENDS ${TX_CHARROM_OUT})
set_source_files_properties(${TX_CHARROM_OUT} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
target_sources(tx_machine_charset PRIVATE ${TX_CHARROM_OUT})
add_dependencies(tx_machine_charset tx_charrom_data)
tx_room_generated(tx_machine_charset machine/charrom-data.inc machine/charset-data.inc)

# The tools' files the web build takes, by name: the page decodes pictures in the
# browser, so the file decoders and encoders and the importer's command line are the
# native build's alone, and so is any file not named here. The default drive's contents
# and its generators are the desktop's, so the page draws the same drive.
set(TX_WEB_TOOLS colour-error default-content default-drive default-intros exact-maths folder-files icon-raster import
                 photo-quantise quantise-steps resample gen/balloons gen/canvas gen/fractal gen/harbour gen/landscape
                 gen/map gen/mosaic gen/raytrace gen/screens)
list(TRANSFORM TX_WEB_TOOLS REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/tools/\\1.cpp")
add_library(tx_tools STATIC ${TX_WEB_TOOLS})
# As natively (cmake/parts/tools.cmake): the drive drawn the same in both builds.
target_compile_options(tx_tools PRIVATE -ffp-contract=off)
target_include_directories(tx_tools PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_include_directories(tx_tools SYSTEM PUBLIC ${TX_WEB_STB})
target_link_libraries(tx_tools PUBLIC tx_machine_charset tx_pictures_formats tx_backup_formats)

# The host's rooms both builds share (CMakeLists.txt) report the version as natively.
target_compile_definitions(tx_host_shared PRIVATE TESSERIX_VERSION="${PROJECT_VERSION}")
# The runner's PNG files are written with stb, as the tools' are.
target_include_directories(tx_host_runner SYSTEM PRIVATE ${TX_WEB_STB})

set(TX_WEB_MEMORY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880)

# The headless runner under node: the command line of the native tesserix, host files
# through node's own file system.
add_executable(tesserix-node ${CMAKE_SOURCE_DIR}/host/web/main/node-main.cpp)
target_link_libraries(tesserix-node PRIVATE tx_host_app)
target_link_options(tesserix-node PRIVATE ${TX_WEB_MEMORY} -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
                    -sEXIT_RUNTIME=1)
# build-web/tesserix-node runs it as the native tesserix is run.
file(WRITE ${CMAKE_BINARY_DIR}/tesserix-node "#!/bin/sh\nexec node \"$(dirname \"$0\")/tesserix-node.js\" \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/tesserix-node PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)

# The page: every source in host/web/.
file(GLOB TX_WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/*.cpp)
if(TX_WEB_PAGE)
  add_executable(tesserix ${TX_WEB_PAGE} ${CMAKE_SOURCE_DIR}/host/web/main/page-main.cpp)
  target_link_libraries(tesserix PRIVATE tx_host_runner tx_tools)
  target_link_options(tesserix PRIVATE ${TX_WEB_MEMORY} -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144 "-sASYNCIFY_IMPORTS=['tx_web_sleep','tx_web_drawing_drive']"
                      -lidbfs.js -sFORCE_FILESYSTEM=1 -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
                      "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','HEAPU8','HEAPF32','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
                      "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_tx_web_import','_tx_web_screen_text','_tx_web_idle_polls','_tx_web_type_text','_tx_web_touch','_tx_web_key']")
  # The page's own files beside the program.
  set(TX_WEB_FILES)
  foreach(f index.html page.css tesserix-page.js zip.js drive-owner.js manifest.webmanifest)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/host/web/${f} ${CMAKE_BINARY_DIR}/${f}
                       DEPENDS ${CMAKE_SOURCE_DIR}/host/web/${f})
    list(APPEND TX_WEB_FILES ${CMAKE_BINARY_DIR}/${f})
  endforeach()
  # The icon for the tab, a home screen and an install, drawn from the desktop's SVG.
  set(TX_WEB_ICONS)
  foreach(size 32 180 192 512)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
                       COMMAND ${TX_NATIVE_TOOLS}/tx_render_icon ${CMAKE_SOURCE_DIR}/desktop/org.tesserix.Tesserix.svg
                               ${size} ${CMAKE_BINARY_DIR}/icon-${size}.png
                       DEPENDS ${TX_NATIVE_TOOLS}/tx_render_icon ${CMAKE_SOURCE_DIR}/desktop/org.tesserix.Tesserix.svg
                       VERBATIM)
    list(APPEND TX_WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${size}.png)
  endforeach()
  add_custom_target(tx_web_files ALL DEPENDS ${TX_WEB_FILES} ${TX_WEB_ICONS})
  add_dependencies(tesserix tx_web_files)
  # The service worker that keeps this build's files, and every file precompressed.
  find_program(TX_WEB_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(TX_WEB_KEPT)
  foreach(f ${TX_WEB_FILES} ${TX_WEB_ICONS})
    get_filename_component(name ${f} NAME)
    list(APPEND TX_WEB_KEPT ${name})
  endforeach()
  list(APPEND TX_WEB_KEPT tesserix.js tesserix.wasm)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
                     COMMAND ${TX_WEB_NODE} ${CMAKE_SOURCE_DIR}/host/web/main/finish-page.mjs ${CMAKE_BINARY_DIR}
                             ${CMAKE_SOURCE_DIR}/host/web/sw.js ${TX_WEB_KEPT}
                     DEPENDS tesserix ${TX_WEB_FILES} ${TX_WEB_ICONS} ${CMAKE_SOURCE_DIR}/host/web/sw.js
                             ${CMAKE_SOURCE_DIR}/host/web/main/finish-page.mjs
                     COMMENT "Keeping the page's files for offline use, compressed"
                     VERBATIM)
  add_custom_target(tx_web_finish ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
endif()
