# The host reports the project's version (--version).
target_compile_definitions(tx_host_shared PRIVATE TESSERIX_VERSION="${PROJECT_VERSION}")
# The host's tests read the hotkeys in the README and the manual page.
if(TARGET test_host)
  target_compile_definitions(test_host PRIVATE TX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
# The window room is built twice: into the tests as any room, and as a module of its own
# that `tesserix` loads only when a run asks for a window, so a headless run never maps
# SDL and the libraries it brings. The module finds the rest of the house in the
# program that loads it, which shows its symbols for that.
set_target_properties(tx_host_window PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(tesserix-window MODULE ${CMAKE_SOURCE_DIR}/host/desktop/main/window-module.cpp
            $<TARGET_OBJECTS:tx_host_window>)
set_target_properties(tesserix-window PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(tesserix-window PRIVATE PkgConfig::SDL2)
tx_top(tesserix-window)
foreach(host tesserix test_host)
  if(TARGET ${host})
    set_target_properties(${host} PROPERTIES ENABLE_EXPORTS ON)
    add_dependencies(${host} tesserix-window)
  endif()
endforeach()
# The program holds all of the rooms the window stands on, whatever of them its own code
# calls; libraries nothing in it calls (SDL's, now the module's) are not loaded.
target_link_options(tesserix PRIVATE -Wl,--as-needed LINKER:--whole-archive $<TARGET_FILE:tx_host_runner>
                    $<TARGET_FILE:tx_host_shared> $<TARGET_FILE:tx_machine> LINKER:--no-whole-archive)
# SDL's names of the host keys as a table, so that the config file is read without SDL.
add_executable(tx_gen_key_names ${CMAKE_SOURCE_DIR}/host/window/main/gen-key-names.cpp)
target_link_libraries(tx_gen_key_names PRIVATE PkgConfig::SDL2)
set(TX_KEY_NAMES ${CMAKE_BINARY_DIR}/generated/host/window/sdl-key-names.inc)
add_custom_command(
  OUTPUT ${TX_KEY_NAMES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/host/window
  COMMAND tx_gen_key_names ${TX_KEY_NAMES}
  DEPENDS tx_gen_key_names
  VERBATIM)
set_source_files_properties(${TX_KEY_NAMES} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
target_sources(tx_host_window PRIVATE ${TX_KEY_NAMES})
target_include_directories(tx_host_window PRIVATE ${CMAKE_BINARY_DIR}/generated)
add_test(NAME desktop.window-module
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/window-module.sh $<TARGET_FILE:tesserix>)
set_tests_properties(desktop.window-module PROPERTIES TIMEOUT 60)
