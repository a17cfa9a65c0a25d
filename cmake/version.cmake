# The version is written once, in project(). Everything that shows or stamps it is made
# from it here: the version header, the Windows resource script, the AppStream metainfo
# (with the releases of CHANGELOG.md), and, on Linux, the Debian changelog.

set(KVZ_VERSION ${PROJECT_VERSION})
# The Windows version block: the fixed part has four numbers, the product version string
# names the release as users know it ("1.8").
set(KVZ_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(KVZ_FILE_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, 0")
set(KVZ_PRODUCT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
# The program's contact addresses, for every text, package and setup that gives them.
set(KVZ_CONTACT "kvz-calcs@example.org")
set(KVZ_HOMEPAGE "https://kvz-calcs.example.org/")

# CHANGELOG.md, newest release first: "## VERSION (YYYY-MM-DD)" and "- " items, an item
# going on over indented lines. Semicolons are kept out of CMake's list splitting.
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog_text)
string(REPLACE ";" "@SEMICOLON@" changelog_text "${changelog_text}")
string(REPLACE "\n" ";" changelog_lines "${changelog_text}")

set(kvz_releases)   # versions, newest first
set(item "")
set(current "")
macro(kvz_end_item)
    if(NOT item STREQUAL "")
        list(APPEND kvz_items_${current} "${item}")
        set(item "")
    endif()
endmacro()
foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)")
        kvz_end_item()
        set(current ${CMAKE_MATCH_1})
        list(APPEND kvz_releases ${current})
        set(kvz_date_${current} ${CMAKE_MATCH_2})
        set(kvz_items_${current})
    elseif(NOT current STREQUAL "" AND line MATCHES "^- (.*)")
        kvz_end_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(NOT item STREQUAL "" AND line MATCHES "^  +(.*)")
        string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^##")
        message(FATAL_ERROR "CHANGELOG.md: a release heading must read '## X.Y.Z (YYYY-MM-DD)': ${line}")
    endif()
endforeach()
kvz_end_item()
list(GET kvz_releases 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${newest}; project() says ${PROJECT_VERSION}")
endif()
set(KVZ_RELEASE_DATE ${kvz_date_${newest}})

function(kvz_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The metainfo's <release> entries.
set(KVZ_METAINFO_RELEASES "")
foreach(v IN LISTS kvz_releases)
    string(APPEND KVZ_METAINFO_RELEASES
        "    <release version=\"${v}\" date=\"${kvz_date_${v}}\">\n"
        "      <description>\n        <ul>\n")
    foreach(it IN LISTS kvz_items_${v})
        kvz_xml_escape(it "${it}")
        string(APPEND KVZ_METAINFO_RELEASES "          <li>${it}</li>\n")
    endforeach()
    string(APPEND KVZ_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(STRIP "${KVZ_METAINFO_RELEASES}" KVZ_METAINFO_RELEASES)

set(KVZ_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kvz_version.h.in ${KVZ_GENERATED_DIR}/kvz_version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/kvz_calcs.rc.in ${KVZ_GENERATED_DIR}/kvz_calcs.rc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/org.example.KVZ_Calcs.metainfo.xml.in
    ${KVZ_GENERATED_DIR}/org.example.KVZ_Calcs.metainfo.xml @ONLY)

# The Debian changelog: the same releases, in Debian's own format. Its dates are the
# releases' own (noon UTC), so that the package's bytes follow from the source alone.
# The Debian revision of the package's version: "1", or "1~deb12" and "1~deb13" for the
# packages built for Debian 12 and 13 (scripts/deb.sh).
set(KVZ_DEBIAN_REVISION "1" CACHE STRING "Debian revision of the package's version")
if(UNIX AND NOT APPLE)
    set(debian_changelog "")
    foreach(v IN LISTS kvz_releases)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${kvz_date_${v}} 12:00:00 UTC"
            OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(APPEND debian_changelog
            "kvz-calcs (${v}-${KVZ_DEBIAN_REVISION}) unstable; urgency=medium\n\n")
        foreach(it IN LISTS kvz_items_${v})
            string(REPLACE "@SEMICOLON@" ";" it "${it}")
            # Debian wraps items at 80 columns, under a two-space "* " head.
            set(line "  *")
            string(REPLACE " " ";" words "${it}")
            foreach(w IN LISTS words)
                string(LENGTH "${line} ${w}" len)
                if(len GREATER 78)
                    string(APPEND debian_changelog "${line}\n")
                    set(line "   ")
                endif()
                string(APPEND line " ${w}")
            endforeach()
            string(APPEND debian_changelog "${line}\n")
        endforeach()
        string(APPEND debian_changelog "\n -- KVZ_Calcs developers <${KVZ_CONTACT}>  ${rfc_date}\n\n")
    endforeach()
    string(STRIP "${debian_changelog}" debian_changelog)
    file(WRITE ${KVZ_GENERATED_DIR}/changelog.Debian "${debian_changelog}\n")
endif()
