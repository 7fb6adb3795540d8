# The importer and the default drive's pictures use libimagequant for their palettes;
# stb_image and stb_image_resize are header-only (one tools source defines them).
target_link_libraries(tx_tools PUBLIC imagequant)
