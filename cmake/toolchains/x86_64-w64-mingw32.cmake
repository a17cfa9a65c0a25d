# Windows x86-64 with Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64-posix).
# The posix thread model is the one that has std::thread and std::mutex; Qt and GoogleTest
# need it. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(KVZ_TARGET_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KVZ_TARGET_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVZ_TARGET_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KVZ_TARGET_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KVZ_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the target's .pc files (Debian packages no MPFR for MinGW, so none).
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Wine runs the tests, in a prefix of the build tree's own (tests/windows/wine.sh, which the
# tests' fixture "wine" also starts and stops).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(KVZ_WINE NAMES wine)
    if(KVZ_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR /bin/bash ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine.sh
            ${CMAKE_BINARY_DIR}/wineprefix run)
    endif()
endif()
