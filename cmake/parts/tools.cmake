# The importer decodes with libpng, libjpeg (libjpeg-turbo), giflib, libwebp, libheif
# (HEIC and AVIF through the decoders Debian builds it with) and libtiff;
# stb_image_resize is header-only (one tools source defines it).
pkg_check_modules(TX_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg libwebp libwebpdemux libwebpmux libheif libtiff-4)
find_library(TX_GIF_LIB gif REQUIRED)
find_path(TX_GIF_INCLUDE gif_lib.h REQUIRED)
target_include_directories(tx_tools SYSTEM PRIVATE ${TX_GIF_INCLUDE})
target_link_libraries(tx_tools PUBLIC PkgConfig::TX_IMAGE_LIBS ${TX_GIF_LIB})
# The default drive is drawn natively and in the page and must come out the same: no
# multiply-add fused where the other build would round twice (a -march with FMA).
target_compile_options(tx_tools PRIVATE -ffp-contract=off)
