# The host reports the project's version (--version).
target_compile_definitions(tx_host PRIVATE TESSERIX_VERSION="${PROJECT_VERSION}")
