# The host reports the project's version (--version).
target_compile_definitions(tx_host_shared PRIVATE TESSERIX_VERSION="${PROJECT_VERSION}")
