# 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu; g++-multilib conflicts
# with the ARM cross compiler). Its long double is the x87 format, as on x86-64, but its
# doubles are computed on the x87 unit too. Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KVZ_TARGET_TRIPLET i686-linux-gnu)
set(KVZ_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
