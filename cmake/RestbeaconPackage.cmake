# `cpack` (or the `package` target) writes the release archive the self-update downloads:
# Restbeacon-v<version>-<x86_64|aarch64>.tar.gz with the install tree at its top level.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)")
    set(RESTBEACON_PLATFORM_KEY "aarch64")
else()
    set(RESTBEACON_PLATFORM_KEY "x86_64")
endif()
set(CPACK_GENERATOR "TGZ")
set(CPACK_PACKAGE_NAME "Restbeacon")
set(CPACK_PACKAGE_VERSION "${RESTBEACON_SHORT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "Restbeacon-v${RESTBEACON_SHORT_VERSION}-${RESTBEACON_PLATFORM_KEY}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
