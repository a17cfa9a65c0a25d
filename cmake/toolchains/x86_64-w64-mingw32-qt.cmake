# The Windows program: the MinGW-w64 toolchain with the static Qt for Windows that
# scripts/windows.sh builds into its cache (KVZ_CACHE, by default ~/.cache/kvz_calcs), chained
# as Qt's own qt-cmake does it.
if(NOT "$ENV{KVZ_CACHE}" STREQUAL "")
    set(KVZ_QT_WINDOWS "$ENV{KVZ_CACHE}/qt6-mingw64")
else()
    set(KVZ_QT_WINDOWS "$ENV{HOME}/.cache/kvz_calcs/qt6-mingw64")
endif()
if(NOT EXISTS "${KVZ_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake")
    message(FATAL_ERROR "No Qt for Windows in ${KVZ_QT_WINDOWS}: scripts/windows.sh --qt-only "
                        "builds it there")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/x86_64-w64-mingw32.cmake")
include("${KVZ_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake")
