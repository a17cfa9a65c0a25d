# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu). Its long double has
# a 113-bit significand, so bills use the compact software extended type (no library); the
# tests hold it to Debian's arm64 MPFR (libmpfr-dev, multiarch). Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KVZ_TARGET_TRIPLET aarch64-linux-gnu)
set(KVZ_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
