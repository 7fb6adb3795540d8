# The window bench drives an X server of its own through XTest, watches it with DAMAGE and
# reads its pictures through MIT-SHM.
if(TARGET tesserix-bench)
  pkg_check_modules(TX_BENCH_X IMPORTED_TARGET x11 xext xtst xdamage)
  if(TX_BENCH_X_FOUND)
    target_link_libraries(tesserix-bench PRIVATE PkgConfig::TX_BENCH_X)
    target_compile_definitions(tesserix-bench PRIVATE TX_BENCH_X11=1)
  endif()
endif()
