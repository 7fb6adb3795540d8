# End-to-end scenarios: every tests/e2e/*.script is played headless by the built
# tesserix on a fresh default drive (tests/e2e/run-script.sh); a failed `expect` line
# fails the test. A script with a line "#mice bus serial" is played once with each
# mouse, as e2e.<name>.bus and e2e.<name>.serial.
file(GLOB TX_E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.script)
foreach(script ${TX_E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  file(STRINGS ${script} mice_line REGEX "^#mice( |$)" LIMIT_COUNT 1)
  if(mice_line)
    string(REGEX REPLACE "^#mice *" "" mice "${mice_line}")
    separate_arguments(mice)
    foreach(mouse ${mice})
      add_test(NAME e2e.${name}.${mouse}
               COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run-script.sh $<TARGET_FILE:tesserix> ${script} ${mouse})
      set_tests_properties(e2e.${name}.${mouse} PROPERTIES TIMEOUT 300)
    endforeach()
  else()
    add_test(NAME e2e.${name}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run-script.sh $<TARGET_FILE:tesserix> ${script})
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300)
  endif()
endforeach()

# The real window on an X server of its own, driven with an input tool: the seamless
# pointer never trapped, Ctrl+F10, fullscreen and back. Skipped without Xvfb.
add_test(NAME window.pointer
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/host/window/window-pointer-test.sh $<TARGET_FILE:tesserix>)
set_tests_properties(window.pointer PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

# The real window ended from outside (destroyed by another client, its connection
# killed, SIGTERM, SIGINT): each ends as a close does. Skipped without Xvfb.
add_test(NAME window.edges
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/host/window/window-edges-test.sh $<TARGET_FILE:tesserix>)
set_tests_properties(window.edges PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
