# Debian's cross compiler for 64-bit Arm with the multiarch :arm64 -dev
# packages; the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# qemu-aarch64-static runs each test binary; the loader and the libraries
# are the multiarch ones of libc6:arm64 and the :arm64 -dev packages.
find_program(ARCDEMO_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ARCDEMO_QEMU_AARCH64})

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
