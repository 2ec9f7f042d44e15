# `cpack` (or the `package` target) writes the release archive the self-update downloads:
# Restbeacon-v<version>-<machine>.tar.gz with the install tree at its top level. The
# machine key (x86_64, aarch64, i686, x32, armhf, armel, riscv64, ppc64le, ...) is the
# build's own kind, and the program is built to look for exactly that key.
include(RestbeaconPlatformKey)
restbeacon_release_key(RESTBEACON_PLATFORM_KEY)
set(CPACK_GENERATOR "TGZ")
set(CPACK_PACKAGE_NAME "Restbeacon")
set(CPACK_PACKAGE_VERSION "${RESTBEACON_SHORT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "Restbeacon-v${RESTBEACON_SHORT_VERSION}-${RESTBEACON_PLATFORM_KEY}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
