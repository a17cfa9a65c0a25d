# Writes ui/formfacts.h, the window's facts as C++, from ui/formfacts.json, the file that
# web/make_page.py reads for the page. Each fact's value takes one of these shapes:
#
#   11                                  inline constexpr int NAME = 11;
#   "#FFFF00"                           inline constexpr std::uint32_t NAME = 0xFFFF00;
#   "Error"                             inline constexpr const char *NAME = "Error";
#   [16, 8, 600, 420]                   inline constexpr int NAME[4] = { ... };
#   [[1, 5], [11, 25]]                  inline constexpr int NAME[2][2] = { ... };
#   ["Tahoma", "Arial"]                 inline constexpr const char *NAME[2] = { ... };
#   [["#808080", "WindowText"], ...]    inline constexpr Scheme NAME[N] = { ... };
#
# where a scheme is a window colour and a text colour, each "#RRGGBB" or a role of the
# desktop's palette. Any other value stops the configuration, naming the fact.

include(${CMAKE_CURRENT_LIST_DIR}/writeifchanged.cmake)

set(_kvz_roles WindowText HighlightText InactiveCaption)

function(_kvz_fact_error name what)
    message(FATAL_ERROR "${KVZ_FACTS_FILE}: ${name}: ${what}")
endfunction()

function(_kvz_fact_int out name value)
    if(NOT value MATCHES "^-?[0-9]+$")
        _kvz_fact_error(${name} "${value} is not an integer")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_kvz_fact_string out name value)
    if(value MATCHES "[\\\\\"\n\r\t]")
        _kvz_fact_error(${name} "a text holds a quote, a backslash or a control character")
    endif()
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# "#RRGGBB" as 0xRRGGBB.
function(_kvz_fact_rgb out name value)
    if(NOT value MATCHES "^#([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])$")
        _kvz_fact_error(${name} "${value} is not a colour #RRGGBB")
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" hex)
    set(${out} "0x${hex}" PARENT_SCOPE)
endfunction()

# A scheme's colour: "#RRGGBB" or a role of the desktop's palette.
function(_kvz_fact_colour out name value)
    if(value MATCHES "^#")
        _kvz_fact_rgb(rgb ${name} "${value}")
        set(${out} "{ Role::Fixed, ${rgb} }" PARENT_SCOPE)
    elseif(value IN_LIST _kvz_roles)
        set(${out} "{ Role::${value}, 0 }" PARENT_SCOPE)
    else()
        _kvz_fact_error(${name} "${value} is neither #RRGGBB nor a role (${_kvz_roles})")
    endif()
endfunction()

# One element of a list, at `value i` in the fact, as C++ of the given kind.
function(_kvz_fact_item out kind name fact i)
    string(JSON type TYPE "${fact}" value ${i})
    if(kind STREQUAL "int" AND type STREQUAL "NUMBER")
        string(JSON v GET "${fact}" value ${i})
        _kvz_fact_int(text ${name} "${v}")
    elseif(kind STREQUAL "string" AND type STREQUAL "STRING")
        string(JSON v GET "${fact}" value ${i})
        _kvz_fact_string(text ${name} "${v}")
    elseif(kind MATCHES "^int\\[([0-9]+)\\]$" AND type STREQUAL "ARRAY")
        set(want ${CMAKE_MATCH_1})
        string(JSON n LENGTH "${fact}" value ${i})
        if(NOT n EQUAL want)
            _kvz_fact_error(${name} "the lists are not all ${want} long")
        endif()
        set(items)
        math(EXPR last "${n} - 1")
        foreach(j RANGE ${last})
            string(JSON item_type TYPE "${fact}" value ${i} ${j})
            string(JSON item GET "${fact}" value ${i} ${j})
            if(NOT item_type STREQUAL "NUMBER")
                _kvz_fact_error(${name} "a list mixes kinds of value")
            endif()
            _kvz_fact_int(text ${name} "${item}")
            list(APPEND items "${text}")
        endforeach()
        list(JOIN items ", " text)
        set(text "{ ${text} }")
    elseif(kind STREQUAL "Scheme" AND type STREQUAL "ARRAY")
        string(JSON n LENGTH "${fact}" value ${i})
        string(JSON window_type TYPE "${fact}" value ${i} 0)
        string(JSON text_type TYPE "${fact}" value ${i} 1)
        if(NOT n EQUAL 2 OR NOT window_type STREQUAL "STRING" OR NOT text_type STREQUAL "STRING")
            _kvz_fact_error(${name} "a scheme is a window colour and a text colour")
        endif()
        string(JSON window GET "${fact}" value ${i} 0)
        string(JSON fore GET "${fact}" value ${i} 1)
        _kvz_fact_colour(w ${name} "${window}")
        _kvz_fact_colour(t ${name} "${fore}")
        set(text "{ ${w}, ${t} }")
    else()
        _kvz_fact_error(${name} "a list mixes kinds of value")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The declaration of one fact (its JSON object in `fact`).
function(_kvz_fact_declaration out name fact)
    string(JSON type ERROR_VARIABLE missing TYPE "${fact}" value)
    if(missing)
        _kvz_fact_error(${name} "no value")
    endif()
    if(type STREQUAL "NUMBER")
        string(JSON value GET "${fact}" value)
        _kvz_fact_int(v ${name} "${value}")
        set(text "inline constexpr int ${name} = ${v};")
    elseif(type STREQUAL "STRING")
        string(JSON value GET "${fact}" value)
        if(value MATCHES "^#")
            _kvz_fact_rgb(v ${name} "${value}")
            set(text "inline constexpr std::uint32_t ${name} = ${v};")
        else()
            _kvz_fact_string(v ${name} "${value}")
            set(text "inline constexpr const char *${name} = ${v};")
        endif()
    elseif(type STREQUAL "ARRAY")
        string(JSON n LENGTH "${fact}" value)
        if(n EQUAL 0)
            _kvz_fact_error(${name} "an empty list")
        endif()
        string(JSON first_type TYPE "${fact}" value 0)
        if(first_type STREQUAL "NUMBER")
            set(kind int)
            set(cxx "int ${name}[${n}]")
        elseif(first_type STREQUAL "STRING")
            set(kind string)
            set(cxx "const char *${name}[${n}]")
        elseif(first_type STREQUAL "ARRAY")
            string(JSON inner LENGTH "${fact}" value 0)
            string(JSON inner_type TYPE "${fact}" value 0 0)
            if(inner_type STREQUAL "NUMBER")
                set(kind "int[${inner}]")
                set(cxx "int ${name}[${n}][${inner}]")
            else()
                set(kind Scheme)
                set(cxx "Scheme ${name}[${n}]")
            endif()
        else()
            _kvz_fact_error(${name} "a list of ${first_type}")
        endif()
        # Joined as text, not as a CMake list, which would split a text at a semicolon.
        set(body "")
        if(kind STREQUAL "int")
            set(between ", ")
        else()
            set(between ",\n    ")
        endif()
        math(EXPR last "${n} - 1")
        foreach(i RANGE ${last})
            _kvz_fact_item(text ${kind} ${name} "${fact}" ${i})
            if(i GREATER 0)
                string(APPEND body "${between}")
            endif()
            string(APPEND body "${text}")
        endforeach()
        if(kind STREQUAL "int")
            set(text "inline constexpr ${cxx} = { ${body} };")
        else()
            set(text "inline constexpr ${cxx} = {\n    ${body},\n};")
        endif()
    else()
        _kvz_fact_error(${name} "a value of type ${type}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_kvz_fact_comment out json)
    set(text "")
    string(JSON type ERROR_VARIABLE missing TYPE "${json}" about)
    if(NOT missing)
        string(JSON n LENGTH "${json}" about)
        math(EXPR last "${n} - 1")
        foreach(i RANGE ${last})
            string(JSON line GET "${json}" about ${i})
            string(APPEND text "// ${line}\n")
        endforeach()
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes `header` from `json_file`, and configures again when the JSON file changes. The file
# is written only when its text changes, so that a configuration rebuilds nothing needlessly.
function(kvz_write_form_facts json_file header)
    set(KVZ_FACTS_FILE "${json_file}")
    kvz_read_json_list("${json_file}" facts facts json count)
    _kvz_fact_comment(head "${json}")
    set(body "")
    set(names)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON fact GET "${json}" facts ${i})
        string(JSON name ERROR_VARIABLE missing GET "${fact}" name)
        if(missing)
            message(FATAL_ERROR "${json_file}: fact ${i} has no name")
        endif()
        if(NOT name MATCHES "^k[A-Z][A-Za-z0-9]*$")
            _kvz_fact_error("${name}" "a fact's name is k and a capital, as kFontPixelSize")
        endif()
        if(name IN_LIST names)
            _kvz_fact_error(${name} "named twice")
        endif()
        list(APPEND names ${name})
        _kvz_fact_comment(comment "${fact}")
        _kvz_fact_declaration(declaration ${name} "${fact}")
        # A fact with words of its own starts a paragraph; the facts after it, without words,
        # belong to it.
        if(comment)
            string(APPEND body "\n")
        endif()
        string(APPEND body "${comment}${declaration}\n")
    endforeach()
    set(text "#pragma once\n\n// Written by the build from ui/formfacts.json: edit that file, not this one.\n//\n${head}
#include <cstdint>

namespace formfacts {

// A colour: a fixed RGB value, or a role of the desktop's palette (the RGB value is then
// unused).
enum class Role : std::uint8_t { Fixed, WindowText, HighlightText, InactiveCaption };
struct Colour {
    Role role;
    std::uint32_t rgb;
};
struct Scheme {
    Colour window;
    Colour text;
};
${body}
} // namespace formfacts
")
    kvz_write_if_changed("${header}" "${text}")
endfunction()
