# Shared by the Linux cross toolchain files: Debian's cross compiler for KVZ_TARGET_TRIPLET,
# the target's multiarch libraries (Qt included: qt6-base-dev:<arch> beside the machine's
# own, whose moc, uic and rcc do the host's part), pkg-config reading only the target's .pc
# files, and qemu-user to run what is built.
set(CMAKE_C_COMPILER ${KVZ_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KVZ_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KVZ_TARGET_TRIPLET})

set(CMAKE_FIND_ROOT_PATH /usr/${KVZ_TARGET_TRIPLET} /usr/lib/${KVZ_TARGET_TRIPLET})
list(APPEND CMAKE_PREFIX_PATH /usr/lib/${KVZ_TARGET_TRIPLET}/cmake)
# Qt's build tools run on the build machine: Debian's own Qt for it.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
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
        # With the target's own C library installed (multiarch, as Qt for the target brings
        # it), the machine's root serves, and Qt finds its plugins where Debian puts them.
        if(EXISTS /usr/lib/${KVZ_TARGET_TRIPLET}/libc.so.6)
            set(CMAKE_CROSSCOMPILING_EMULATOR ${KVZ_QEMU_PATH} -L /)
        else()
            set(CMAKE_CROSSCOMPILING_EMULATOR ${KVZ_QEMU_PATH} -L /usr/${KVZ_TARGET_TRIPLET})
        endif()
    endif()
endif()
