# 32-bit ARM Linux (armhf: Raspberry Pi OS's 32-bit edition, ARMv7 with hardware floating
# point) with Debian's cross compiler (g++-arm-linux-gnueabihf). Its long double is a plain
# double, so bills use the compact software extended type (no library); the tests hold it to
# Debian's armhf MPFR (libmpfr-dev, multiarch). Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KVZ_TARGET_TRIPLET arm-linux-gnueabihf)
set(KVZ_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
