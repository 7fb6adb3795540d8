# The host reports the project's version (--version).
target_compile_definitions(tx_host_shared PRIVATE TESSERIX_VERSION="${PROJECT_VERSION}")
# The host's tests read the hotkeys in the README and the manual page.
if(TARGET test_host)
  target_compile_definitions(test_host PRIVATE TX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
