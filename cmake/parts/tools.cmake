# The importer decodes with libpng and libjpeg (libjpeg-turbo); the importer and the
# default drive's pictures use libimagequant for their palettes; stb_image_resize is
# header-only (one tools source defines it).
pkg_check_modules(TX_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
target_link_libraries(tx_tools PUBLIC imagequant PkgConfig::TX_IMAGE_LIBS)
