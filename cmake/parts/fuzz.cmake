# Hardening: the fuzz targets' library and seed maker (every build), the hardening tests,
# the soak runner, and with TESSERIX_FUZZ (clang only) one libFuzzer executable per
# target, each named fuzz-<target>.
option(TESSERIX_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(TESSERIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSERIX_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Everything the targets reach is built with coverage for the fuzzer and with the
  # sanitizers; the build tool that makes the character ROM is left plain.
  set(TX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  get_property(TX_ALL_TARGETS DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${TX_ALL_TARGETS})
    get_target_property(kind ${t} TYPE)
    if(t STREQUAL "tx_gen_charrom" OR kind STREQUAL "UTILITY" OR kind STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${t} PRIVATE ${TX_FUZZ_FLAGS})
    if(NOT kind STREQUAL "STATIC_LIBRARY")
      target_link_options(${t} PRIVATE -fsanitize=address,undefined)
    endif()
  endforeach()
endif()

# The targets themselves (fuzz/*.cpp; fuzz/main/ holds the entry points). Globbed here,
# since tx_library's filter drops every source of a checkout that lies in a folder named
# main.
file(GLOB TX_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
add_library(tx_fuzz STATIC ${TX_FUZZ_SOURCES})
target_include_directories(tx_fuzz PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tx_fuzz PUBLIC tx_host tx_rigs)

add_executable(tesserix-fuzz-seeds ${CMAKE_SOURCE_DIR}/fuzz/main/seed-main.cpp)
target_link_libraries(tesserix-fuzz-seeds PRIVATE tx_fuzz)

# The soak runner.
file(GLOB TX_SOAK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/soak/*.cpp)
if(EXISTS ${CMAKE_SOURCE_DIR}/soak/main/soak-main.cpp)
  add_library(tx_soak STATIC ${TX_SOAK_SOURCES})
  target_include_directories(tx_soak PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(tx_soak PUBLIC tx_host)
  add_executable(tesserix-soak ${CMAKE_SOURCE_DIR}/soak/main/soak-main.cpp)
  target_link_libraries(tesserix-soak PRIVATE tx_soak)
  tx_tests(test_hardening tests/hardening tx_fuzz tx_soak)
else()
  tx_tests(test_hardening tests/hardening tx_fuzz)
endif()

if(TESSERIX_FUZZ)
  foreach(t tx_fuzz tx_rigs tx_soak tesserix-fuzz-seeds tesserix-soak test_hardening)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE ${TX_FUZZ_FLAGS})
      get_target_property(kind ${t} TYPE)
      if(NOT kind STREQUAL "STATIC_LIBRARY")
        target_link_options(${t} PRIVATE -fsanitize=address,undefined)
      endif()
    endif()
  endforeach()
  set(TX_FUZZ_EXES)
  foreach(name puzzle-file backup-file palette-files memory-image text-store dos-name script text-files
               serial-packets mouse-calls mouse-restore driver-tail image-import)
    add_executable(fuzz-${name} ${CMAKE_SOURCE_DIR}/fuzz/main/fuzz-entry.cpp)
    target_compile_definitions(fuzz-${name} PRIVATE TX_FUZZ_TARGET="${name}")
    target_compile_options(fuzz-${name} PRIVATE ${TX_FUZZ_FLAGS})
    target_link_libraries(fuzz-${name} PRIVATE tx_fuzz)
    target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    list(APPEND TX_FUZZ_EXES fuzz-${name})
  endforeach()
  add_custom_target(tx_fuzz_all DEPENDS ${TX_FUZZ_EXES} tesserix-fuzz-seeds)
endif()
