# The Debian package, kvz-calcs_<version>-1_<arch>.deb, made by CPack from what
# `cmake --install` puts in place, with the documents Debian asks of a package: the
# changelogs and a machine-readable copyright file.
include(GNUInstallDirs)
set(kvz_docdir ${CMAKE_INSTALL_DATADIR}/doc/kvz-calcs)

set(kvz_doc_dir ${KVZ_GENERATED_DIR}/doc)
file(MAKE_DIRECTORY ${kvz_doc_dir})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license_body "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license_body " ${license_body}")
string(STRIP "${license_body}" license_body)
file(WRITE ${kvz_doc_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: KVZ_Calcs
Upstream-Contact: KVZ_Calcs developers <${KVZ_CONTACT}>
Source: ${KVZ_HOMEPAGE}

Files: *
Copyright: 2012-2026 The KVZ_Calcs developers
License: Expat

License: Expat
 ${license_body}
")
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${kvz_doc_dir}/changelog COPYONLY)
configure_file(${KVZ_GENERATED_DIR}/changelog.Debian ${kvz_doc_dir}/changelog.Debian COPYONLY)
add_custom_command(OUTPUT ${kvz_doc_dir}/changelog.gz ${kvz_doc_dir}/changelog.Debian.gz
    COMMAND gzip -9nkf changelog changelog.Debian
    DEPENDS ${kvz_doc_dir}/changelog ${kvz_doc_dir}/changelog.Debian
    WORKING_DIRECTORY ${kvz_doc_dir} VERBATIM)
add_custom_target(kvz_debian_docs ALL
    DEPENDS ${kvz_doc_dir}/changelog.gz ${kvz_doc_dir}/changelog.Debian.gz)
install(FILES ${kvz_doc_dir}/copyright ${kvz_doc_dir}/changelog.gz
              ${kvz_doc_dir}/changelog.Debian.gz
        DESTINATION ${kvz_docdir})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kvz-calcs)

set(CPACK_GENERATOR DEB)
if(CMAKE_CROSSCOMPILING)
    # CPack names the build machine's architecture; a cross build packs the target's.
    # (scripts/deb.sh tells dpkg-shlibdeps the same through DEB_HOST_ARCH.)
    set(kvz_debian_arch_aarch64-linux-gnu arm64)
    set(kvz_debian_arch_arm-linux-gnueabihf armhf)
    set(kvz_debian_arch_i686-linux-gnu i386)
    if(NOT DEFINED kvz_debian_arch_${CMAKE_LIBRARY_ARCHITECTURE})
        message(FATAL_ERROR "no Debian architecture known for ${CMAKE_LIBRARY_ARCHITECTURE}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kvz_debian_arch_${CMAKE_LIBRARY_ARCHITECTURE}})
endif()
set(CPACK_PACKAGE_NAME kvz-calcs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVZ_Calcs developers")
set(CPACK_PACKAGE_CONTACT "KVZ_Calcs developers <${KVZ_CONTACT}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KVZ_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KVZ_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The form is laid out for Tahoma's widths, which Liberation Sans has on Linux; the usual
# default face, DejaVu Sans, is a tenth wider and pushes the captions out of the window.
# dpkg-shlibdeps adds the libraries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KVZ household electricity bill calculator (tariffs G1, G1N)")
# CPack puts the summary first and indents the rest as Debian wants it.
set(CPACK_PACKAGE_DESCRIPTION "KVZ_Calcs works out the electricity bill of a household customer of the
utility KVZ under its tariffs G1 (single rate) and G1N (with a night rate),
to the cent. A small window, in Greek, takes the day and night kWh, the days
billed, the kind of supply, the VAT rate and the tariff, and shows every
charge grouped as the utility groups it: energy, transmission network,
distribution network and the public-service charges and levies, with each
group's subtotal, the totals without and with VAT and the average price per
kWh. The bill is computed again whenever a change is committed.

The package also holds kvz-bill, which prints the same bill on the command
line, as text or JSON, for scripts and quick checks.")
include(CPack)
