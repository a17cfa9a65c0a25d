# Shared by the Linux cross toolchain files: Debian's cross compiler for KVZ_TARGET_TRIPLET,
# the target's multiarch libraries, pkg-config reading only the target's .pc files, and
# qemu-user to run what is built.
set(CMAKE_C_COMPILER ${KVZ_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KVZ_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KVZ_TARGET_TRIPLET})

set(CMAKE_FIND_ROOT_PATH /usr/${KVZ_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KVZ_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(KVZ_QEMU_PATH NAMES ${KVZ_QEMU})
    if(KVZ_QEMU_PATH)
        # -L: the target's dynamic loader and libraries, from the cross toolchain and multiarch.
        set(CMAKE_CROSSCOMPILING_EMULATOR ${KVZ_QEMU_PATH} -L /usr/${KVZ_TARGET_TRIPLET})
    endif()
endif()
