# Writes the window icon's renderings that the program carries built in, as raw RGB (8 bits a
# channel, rows top to bottom without padding), from the icon theme's PNG files, which
# ImageMagick decodes. Run by the build (app/CMakeLists.txt):
#   cmake -DMAGICK=<magick or convert> -DICONS=<resources/icons> -DOUT=<header> -P icon_pixels.cmake
set(sizes 16 24 48)
set(text "// Made by the build (cmake/icon_pixels.cmake) from resources/icons.\n#pragma once\n\n")
string(APPEND text "struct WindowIconPixels {\n    int side;\n    const unsigned char *rgb;\n};\n\n")
set(table "")
foreach(size IN LISTS sizes)
    set(raw "${OUT}.${size}.rgb")
    execute_process(
        COMMAND "${MAGICK}" "${ICONS}/org.example.KVZ_Calcs-${size}.png" -depth 8 "rgb:${raw}"
        RESULT_VARIABLE status)
    file(READ "${raw}" hex HEX)
    file(REMOVE "${raw}")
    string(LENGTH "${hex}" digits)
    math(EXPR expected "${size} * ${size} * 3 * 2")
    if(NOT status EQUAL 0 OR NOT digits EQUAL expected)
        message(FATAL_ERROR "${MAGICK} could not read org.example.KVZ_Calcs-${size}.png "
                            "as ${size} x ${size} RGB")
    endif()
    string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
    string(APPEND text "inline constexpr unsigned char kWindowIcon${size}[] = { ${bytes} };\n")
    string(APPEND table "    { ${size}, kWindowIcon${size} },\n")
endforeach()
string(APPEND text "\ninline constexpr WindowIconPixels kWindowIconRenderings[] = {\n${table}};\n")
file(WRITE "${OUT}" "${text}")
