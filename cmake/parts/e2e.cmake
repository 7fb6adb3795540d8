# End-to-end scenarios: every tests/e2e/*.script is played headless by the built
# tesserix on a fresh default drive (tests/e2e/run-script.sh); a failed `expect` line
# fails the test.
file(GLOB TX_E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.script)
foreach(script ${TX_E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run-script.sh $<TARGET_FILE:tesserix> ${script})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300)
endforeach()
