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

# The package's own apt source, with the key that signs the repository and unattended-upgrades'
# leave to upgrade from it, so that a household that installed the package by any path gets
# every new version, signed by that key, with the system's own updates. The keyring is the
# release's (scripts/release-key.sh makes it; scripts/deb.sh passes it); a package built
# without one carries no source. The source is the one the repository publishes for a
# household that wants it without the package (scripts/apt-repo.sh writes both from
# resources/debian/kvz-calcs.sources.in); the files in /etc are the household's to change
# (conffiles), and go on purge.
set(KVZ_APT_KEYRING "" CACHE FILEPATH
    "The release's public OpenPGP keyring for the package's apt source (empty: no source)")
set(kvz_control_extra)
if(KVZ_APT_KEYRING)
    if(KVZ_DEBIAN_REVISION MATCHES "~deb12$")
        set(kvz_apt_suite bookworm)
    elseif(KVZ_DEBIAN_REVISION MATCHES "~deb13$")
        set(kvz_apt_suite trixie)
    else()
        message(FATAL_ERROR "KVZ_APT_KEYRING: the revision ${KVZ_DEBIAN_REVISION} names no "
                            "Debian release (~deb12, ~deb13) for the source's suite")
    endif()
    if(NOT EXISTS ${KVZ_APT_KEYRING})
        message(FATAL_ERROR "KVZ_APT_KEYRING: no file ${KVZ_APT_KEYRING}")
    endif()
    set(kvz_apt_dir ${KVZ_GENERATED_DIR}/apt)
    file(READ ${PROJECT_SOURCE_DIR}/resources/debian/kvz-calcs.sources.in kvz_source)
    string(REPLACE "@URIS@" "${KVZ_HOMEPAGE}apt/" kvz_source "${kvz_source}")
    string(REPLACE "@SUITE@" "${kvz_apt_suite}" kvz_source "${kvz_source}")
    file(WRITE ${kvz_apt_dir}/kvz-calcs.sources "${kvz_source}")
    file(WRITE ${kvz_apt_dir}/conffiles
         "/etc/apt/apt.conf.d/52kvz-calcs-unattended-upgrades\n"
         "/etc/apt/sources.list.d/kvz-calcs.sources\n")
    install(FILES ${KVZ_APT_KEYRING} DESTINATION ${CMAKE_INSTALL_DATADIR}/keyrings
            RENAME kvz-calcs.gpg)
    install(FILES ${kvz_apt_dir}/kvz-calcs.sources DESTINATION /etc/apt/sources.list.d)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/unattended-upgrades.conf
            DESTINATION /etc/apt/apt.conf.d RENAME 52kvz-calcs-unattended-upgrades)
    set(kvz_control_extra ${kvz_apt_dir}/conffiles
        ${PROJECT_SOURCE_DIR}/resources/debian/preinst
        ${PROJECT_SOURCE_DIR}/resources/debian/postrm)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${kvz_control_extra}")
# Lintian's overrides, each with its reason beside it; those of the apt source only where the
# package has one (an override that nothing needs is a finding of its own).
file(READ ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides kvz_overrides)
if(KVZ_APT_KEYRING)
    file(READ ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides-apt kvz_apt_overrides)
    string(APPEND kvz_overrides "${kvz_apt_overrides}")
endif()
file(WRITE ${KVZ_GENERATED_DIR}/lintian/kvz-calcs "${kvz_overrides}")
install(FILES ${KVZ_GENERATED_DIR}/lintian/kvz-calcs
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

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
