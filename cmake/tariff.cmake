# Writes billing/tariff_figures.h, the bill's constants, from billing/tariff.json, where each
# figure of the tariff stands once with a word on what it is. A figure's width says how it
# is written:
#
#   "extended"        "0.054"                    inline constexpr ExtendedConstant NAME = KVZ_EXTENDED(0.054);
#   "double"          "1.52"                     inline constexpr double NAME = 1.52;
#   "int32", "int64"  120                        inline constexpr std::int32_t NAME = 120;
#   "extended bands"  [[800, "0.05625"], ..., [null, "0.09155"]]
#                                                inline constexpr Band NAME[] = { ... };
#   "vat list"        [["13%", "1.13"], ...]     kVatItemCount, kVatFactors[], kVatItems[]
#   "supply list"     [["1X35", 8], ...]         kSupplyItemCount, kSupplyKva[], kSupplyItems[]
#
# A decimal is written as it stands in the file, which is the literal of both extended types
# and the text that the tests' judge rounds. The header also lists every extended figure
# (kExtendedFigures) and every consumption at which a rate changes (kConsumptionLimits), for
# the tests, so that a new figure or band reaches them by itself.
#
# The configuration stops, naming the figure, on a figure that is missing, unknown, given
# twice or of another width than the bill's; on a decimal that is not plain digits with a
# point; on bands whose tops do not rise or whose last band has a top; on a VAT item whose
# label is not its factor ("13%" is 1.13); and on a figure with "sum_of" that is not, in
# exact decimal, the sum of the figures it names.

include(${CMAKE_CURRENT_LIST_DIR}/writeifchanged.cmake)

# The figures the bill uses, with their widths.
set(_kvz_tariff_widths
    kDayPrices "extended bands" kNightPrice extended kFixedSinglePhase double
    kFixedThreePhaseLow double kFixedThreePhaseHigh double kFixedThreePhaseLowTop int32
    kThreePhaseFromKva int32 kNightFixed int64 kMinimumSinglePhase extended
    kMinimumThreePhase extended kFixedClassDivide int32 kTransmissionPower extended
    kTransmissionEnergy extended kTransmissionOther extended kDistributionPower extended
    kDistributionEnergy extended kServiceDayRates "extended bands" kServiceNight extended
    kLevyEtmear extended kLevyExcise extended kLevyDete extended kLumpedNightRate extended
    kFixedPeriodDays int32 kPowerPeriodDays int32 kVatItems "vat list"
    kSupplyItems "supply list")

function(_kvz_tariff_error name what)
    message(FATAL_ERROR "${KVZ_TARIFF_FILE}: ${name}: ${what}")
endfunction()

# A plain decimal "D.DDD" as its digits without the point and the number of decimals.
function(_kvz_tariff_decimal digits_out places_out name text)
    if(NOT text MATCHES "^([0-9]+)\\.([0-9]+)$")
        _kvz_tariff_error(${name} "\"${text}\" is not a decimal of digits with a point")
    endif()
    set(whole ${CMAKE_MATCH_1})
    set(fraction ${CMAKE_MATCH_2})
    string(LENGTH "${fraction}" places)
    string(REGEX REPLACE "^0+([0-9])" "\\1" digits "${whole}${fraction}")
    if(places GREATER 15)
        _kvz_tariff_error(${name} "\"${text}\" has more than 15 decimals")
    endif()
    set(${digits_out} ${digits} PARENT_SCOPE)
    set(${places_out} ${places} PARENT_SCOPE)
endfunction()

# The decimal's digits at `places` decimals (places at least its own).
function(_kvz_tariff_scaled out name text places)
    _kvz_tariff_decimal(digits own ${name} "${text}")
    math(EXPR shift "${places} - ${own}")
    set(value ${digits})
    if(shift GREATER 0)
        foreach(_ RANGE 1 ${shift})
            math(EXPR value "${value} * 10")
        endforeach()
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# A rate per kWh as the texts state it per MWh: a thousand times the figure, with a comma and
# at least two decimals ("0.0022" is "2,20").
function(_kvz_tariff_per_mwh out name text)
    _kvz_tariff_decimal(digits places ${name} "${text}")
    math(EXPR places "${places} - 3")
    while(places LESS 2)
        math(EXPR digits "${digits} * 10")
        math(EXPR places "${places} + 1")
    endwhile()
    set(unit 1)
    foreach(_ RANGE 1 ${places})
        math(EXPR unit "${unit} * 10")
    endforeach()
    math(EXPR whole "${digits} / ${unit}")
    math(EXPR fraction "${digits} % ${unit} + ${unit}")
    string(SUBSTRING "${fraction}" 1 -1 fraction)
    set(${out} "${whole},${fraction}" PARENT_SCOPE)
endfunction()

function(_kvz_tariff_whole out name value)
    if(NOT value MATCHES "^[0-9]+$")
        _kvz_tariff_error(${name} "${value} is not a whole number")
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(_kvz_tariff_label out name value)
    if(value MATCHES "[\\\\\"\n\r\t]" OR value STREQUAL "")
        _kvz_tariff_error(${name} "a label is empty or holds a quote or a control character")
    endif()
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# "// " before each line of the figure's words, wrapped at 96 columns.
function(_kvz_tariff_comment out what)
    # A semicolon of the words is kept through the list of words as another character.
    string(ASCII 30 semicolon)
    string(REPLACE ";" "${semicolon}" what "${what}")
    string(REGEX REPLACE "[ \n]+" " " what "${what}")
    set(text "")
    set(line "//")
    string(REPLACE " " ";" words "${what}")
    foreach(word IN LISTS words)
        string(REPLACE "${semicolon}" ";" word "${word}")
        string(LENGTH "${line} ${word}" n)
        if(n GREATER 96 AND NOT line STREQUAL "//")
            string(APPEND text "${line}\n")
            set(line "//")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    set(${out} "${text}${line}\n" PARENT_SCOPE)
endfunction()

# Writes `header` from `json_file`, and configures again when the JSON file changes. The file
# is written only when its text changes, so that a configuration rebuilds nothing needlessly.
function(kvz_write_tariff json_file header)
    set(KVZ_TARIFF_FILE "${json_file}")
    kvz_read_json_list("${json_file}" figures figures json count)
    set(body "")
    set(names)
    set(extended)
    set(limits)
    set(sums)
    set(text_names)
    set(text_values)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON figure GET "${json}" figures ${i})
        string(JSON name ERROR_VARIABLE missing GET "${figure}" name)
        if(missing)
            message(FATAL_ERROR "${json_file}: figure ${i} has no name")
        endif()
        list(FIND _kvz_tariff_widths ${name} at)
        if(at LESS 0 OR name MATCHES " ")
            _kvz_tariff_error("${name}" "not a figure of the bill")
        endif()
        if(name IN_LIST names)
            _kvz_tariff_error(${name} "given twice")
        endif()
        list(APPEND names ${name})
        math(EXPR at "${at} + 1")
        list(GET _kvz_tariff_widths ${at} want)
        string(JSON width ERROR_VARIABLE missing GET "${figure}" width)
        if(missing OR NOT width STREQUAL want)
            _kvz_tariff_error(${name} "its width is \"${want}\", not \"${width}\"")
        endif()
        string(JSON what ERROR_VARIABLE missing GET "${figure}" what)
        if(missing OR what STREQUAL "")
            _kvz_tariff_error(${name} "no word on what it is (\"what\")")
        endif()
        string(JSON type ERROR_VARIABLE missing TYPE "${figure}" value)
        if(missing)
            _kvz_tariff_error(${name} "no value")
        endif()
        string(JSON value GET "${figure}" value)
        _kvz_tariff_comment(comment "${what}")
        string(APPEND body "\n${comment}")

        if(width STREQUAL "extended" OR width STREQUAL "double")
            if(NOT type STREQUAL "STRING")
                _kvz_tariff_error(${name} "a decimal is written as text, \"0.054\"")
            endif()
            _kvz_tariff_decimal(digits places ${name} "${value}")
            set(decimal_${name} "${value}")
            if(width STREQUAL "extended")
                string(APPEND body "inline constexpr ExtendedConstant ${name} = KVZ_EXTENDED(${value});\n")
                list(APPEND extended "&${name}")
                _kvz_tariff_per_mwh(per_mwh ${name} "${value}")
                list(APPEND text_names "${name} per MWh")
                list(APPEND text_values "${per_mwh}")
            else()
                string(APPEND body "inline constexpr double ${name} = ${value};\n")
            endif()
            string(JSON parts ERROR_VARIABLE no_sum GET "${figure}" sum_of)
            if(NOT no_sum)
                list(APPEND sums ${name})
                set(parts_${name})
                string(JSON n LENGTH "${figure}" sum_of)
                math(EXPR n "${n} - 1")
                foreach(j RANGE ${n})
                    string(JSON part GET "${figure}" sum_of ${j})
                    list(APPEND parts_${name} ${part})
                endforeach()
            endif()
        elseif(width MATCHES "^int(32|64)$")
            if(NOT type STREQUAL "NUMBER")
                _kvz_tariff_error(${name} "${value} is not a whole number")
            endif()
            _kvz_tariff_whole(v ${name} "${value}")
            string(APPEND body "inline constexpr std::${width}_t ${name} = ${v};\n")
            if(name STREQUAL "kFixedThreePhaseLowTop")
                list(APPEND limits ${v})
            endif()
        elseif(width STREQUAL "extended bands")
            string(JSON n ERROR_VARIABLE bad LENGTH "${figure}" value)
            if(bad OR NOT type STREQUAL "ARRAY" OR n LESS 1)
                _kvz_tariff_error(${name} "bands are a list of [top, \"price\"]")
            endif()
            string(APPEND body "inline constexpr Band ${name}[] = {\n")
            math(EXPR n "${n} - 1")
            set(previous -1)
            foreach(j RANGE ${n})
                string(JSON top_type ERROR_VARIABLE bad TYPE "${figure}" value ${j} 0)
                string(JSON price_type ERROR_VARIABLE bad2 TYPE "${figure}" value ${j} 1)
                if(bad OR bad2 OR NOT price_type STREQUAL "STRING")
                    _kvz_tariff_error(${name} "band ${j} is not [top, \"price\"]")
                endif()
                string(JSON price GET "${figure}" value ${j} 1)
                _kvz_tariff_decimal(digits places ${name} "${price}")
                if(j EQUAL n)
                    if(NOT top_type STREQUAL "NULL")
                        _kvz_tariff_error(${name} "the last band has no top (null), not ${top_type}")
                    endif()
                    set(top kNoTop)
                else()
                    string(JSON top GET "${figure}" value ${j} 0)
                    if(NOT top_type STREQUAL "NUMBER")
                        _kvz_tariff_error(${name} "band ${j}'s top is not a whole number")
                    endif()
                    _kvz_tariff_whole(top ${name} "${top}")
                    if(NOT top GREATER previous)
                        _kvz_tariff_error(${name} "the bands' tops do not rise: ${top} after ${previous}")
                    endif()
                    set(previous ${top})
                    list(APPEND limits ${top})
                endif()
                string(APPEND body "    { ${top}, KVZ_EXTENDED(${price}) },\n")
                list(APPEND extended "&${name}[${j}].price")
            endforeach()
            string(APPEND body "};\n")
        else() # the two lists
            string(JSON n ERROR_VARIABLE bad LENGTH "${figure}" value)
            if(bad OR NOT type STREQUAL "ARRAY" OR n LESS 1)
                _kvz_tariff_error(${name} "a list of [label, value]")
            endif()
            set(labels)
            set(values)
            math(EXPR last_item "${n} - 1")
            foreach(j RANGE ${last_item})
                string(JSON label ERROR_VARIABLE bad GET "${figure}" value ${j} 0)
                string(JSON item_type ERROR_VARIABLE bad2 TYPE "${figure}" value ${j} 1)
                if(bad OR bad2)
                    _kvz_tariff_error(${name} "item ${j} is not [label, value]")
                endif()
                string(JSON item GET "${figure}" value ${j} 1)
                _kvz_tariff_label(text ${name} "${label}")
                list(APPEND labels "${text}")
                if(width STREQUAL "vat list")
                    if(NOT item_type STREQUAL "STRING")
                        _kvz_tariff_error(${name} "${label}: a factor is written as text, \"1.13\"")
                    endif()
                    # The label is the factor: "13%" is 1 + 13/100, in exact decimal.
                    if(NOT label MATCHES "^([0-9]+)%$")
                        _kvz_tariff_error(${name} "\"${label}\" is not a percentage")
                    endif()
                    set(percent ${CMAKE_MATCH_1})
                    _kvz_tariff_decimal(digits places ${name} "${item}")
                    if(places LESS 2)
                        set(places 2)
                    endif()
                    _kvz_tariff_scaled(factor ${name} "${item}" ${places})
                    _kvz_tariff_scaled(one ${name} "1.0" ${places})
                    _kvz_tariff_scaled(rate ${name} "${percent}.0" ${places})
                    math(EXPR label_factor "${one} + ${rate} / 100")
                    if(NOT label_factor EQUAL factor)
                        _kvz_tariff_error(${name} "the label \"${label}\" is not the factor ${item}")
                    endif()
                    list(APPEND values "${item}")
                else()
                    if(NOT item_type STREQUAL "NUMBER")
                        _kvz_tariff_error(${name} "${label}: kVA is a whole number")
                    endif()
                    _kvz_tariff_whole(v ${name} "${item}")
                    list(APPEND values ${v})
                endif()
            endforeach()
            list(JOIN labels ", " labels)
            list(JOIN values ", " values)
            if(width STREQUAL "vat list")
                string(APPEND body "inline constexpr int kVatItemCount = ${n};\n"
                    "inline constexpr double kVatFactors[kVatItemCount] = { ${values} };\n"
                    "inline constexpr std::string_view kVatItems[kVatItemCount] = { ${labels} };\n")
            else()
                string(APPEND body "inline constexpr int kSupplyItemCount = ${n};\n"
                    "inline constexpr std::int32_t kSupplyKva[kSupplyItemCount] = { ${values} };\n"
                    "inline constexpr std::string_view kSupplyItems[kSupplyItemCount] = { ${labels} };\n")
            endif()
        endif()
    endforeach()

    # Every figure the bill uses.
    list(LENGTH _kvz_tariff_widths n)
    math(EXPR n "${n} - 1")
    foreach(k RANGE 0 ${n} 2)
        list(GET _kvz_tariff_widths ${k} name)
        if(NOT name IN_LIST names)
            _kvz_tariff_error(${name} "missing")
        endif()
    endforeach()

    # A lumped figure is the sum of its parts, in exact decimal.
    foreach(name IN LISTS sums)
        set(places 0)
        set(named "${decimal_${name}}")
        foreach(part IN LISTS parts_${name})
            if(NOT DEFINED decimal_${part})
                _kvz_tariff_error(${name} "a part, ${part}, is not a decimal figure")
            endif()
            list(APPEND named "${decimal_${part}}")
        endforeach()
        foreach(text IN LISTS named)
            _kvz_tariff_decimal(digits p ${name} "${text}")
            if(p GREATER places)
                set(places ${p})
            endif()
        endforeach()
        set(sum 0)
        set(shown "")
        foreach(part IN LISTS parts_${name})
            _kvz_tariff_scaled(v ${name} "${decimal_${part}}" ${places})
            math(EXPR sum "${sum} + ${v}")
            string(APPEND shown " + ${decimal_${part}}")
        endforeach()
        _kvz_tariff_scaled(total ${name} "${decimal_${name}}" ${places})
        if(NOT sum EQUAL total)
            string(SUBSTRING "${shown}" 3 -1 shown)
            list(JOIN parts_${name} " + " parts)
            _kvz_tariff_error(${name}
                "${decimal_${name}} is not the sum of its parts, ${parts}: ${shown}")
        endif()
    endforeach()

    # The texts that state a figure, by their placeholder in a text of the form.
    set(table "")
    set(json_texts "")
    list(LENGTH text_names n)
    math(EXPR n "${n} - 1")
    foreach(k RANGE ${n})
        list(GET text_names ${k} placeholder)
        list(GET text_values ${k} shown)
        string(APPEND table "    { \"{${placeholder}}\", \"${shown}\" },\n")
        if(NOT json_texts STREQUAL "")
            string(APPEND json_texts ",\n")
        endif()
        string(APPEND json_texts "  \"{${placeholder}}\": \"${shown}\"")
    endforeach()
    set_property(GLOBAL PROPERTY KVZ_TARIFF_PLACEHOLDERS "${text_names}")

    list(SORT limits COMPARE NATURAL)
    list(REMOVE_DUPLICATES limits)
    list(JOIN limits ", " limits)
    list(JOIN extended ", " extended)
    set(text "#pragma once

// Written by the build (cmake/tariff.cmake) from billing/tariff.json: edit that file, not
// this one. Included by billing/tariff.h, which defines ExtendedConstant, KVZ_EXTENDED, Band
// and kNoTop.

#include <cstdint>
#include <string_view>

namespace kvz::tariff {
${body}
// Every extended figure, band prices included.
inline constexpr const ExtendedConstant *kExtendedFigures[] = { ${extended} };

// Every day consumption, kWh, at which a rate or a charge changes: the bands' tops and the
// three-phase fixed charge's.
inline constexpr std::int32_t kConsumptionLimits[] = { ${limits} };

// How a text of the form states a figure: a placeholder such as {kLevyEtmear per MWh} stands
// in the form for the figure as the text shows it (\"8,74\").
struct TextFigure {
    std::string_view placeholder;
    std::string_view text;
};
inline constexpr TextFigure kTextFigures[] = {
${table}};

} // namespace kvz::tariff
")
    kvz_write_if_changed("${header}" "${text}")
    # The same texts for the page's build (web/make_page.py), beside the header.
    get_filename_component(folder "${header}" DIRECTORY)
    kvz_write_if_changed("${folder}/tariff_texts.json" "{\n${json_texts}\n}\n")
endfunction()

# Stops the configuration where a text of `form` (the window's .ui file) states a rate as
# prose ("8,74 €/MWh") rather than by its placeholder, or where a placeholder names no figure
# of the tariff. Call it after kvz_write_tariff.
function(kvz_check_tariff_texts form)
    get_property(known GLOBAL PROPERTY KVZ_TARIFF_PLACEHOLDERS)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${form}")
    file(READ "${form}" text)
    string(REGEX MATCHALL "{[^}<]*}" placeholders "${text}")
    foreach(placeholder IN LISTS placeholders)
        string(REGEX REPLACE "^{(.*)}$" "\\1" inner "${placeholder}")
        if(NOT inner IN_LIST known)
            string(REGEX REPLACE " .*" "" figure "${inner}")
            message(FATAL_ERROR "${form}: ${placeholder}: ${figure} is no figure of the tariff "
                "stated per MWh (${KVZ_TARIFF})")
        endif()
    endforeach()
    string(REGEX MATCH "[0-9]+,[0-9]+ €/MWh" prose "${text}")
    if(prose)
        message(FATAL_ERROR "${form}: \"${prose}\" states a rate as prose: write the figure's "
            "placeholder, {kName per MWh}, which the build fills in from the tariff")
    endif()
endfunction()
