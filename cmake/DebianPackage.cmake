# The Debian package: `cpack` in the native build makes
# kestrova_VERSION_ARCH.deb of what `cmake --install` installs, under /usr.

set(KESTROVA_PACKAGE_MAINTAINER "Kestrova developers <kestrova@example.org>"
    CACHE STRING "Name and address of the package's maintainer")

# Debian wants the copyright and a changelog in the package's doc directory;
# a package whose version has no Debian revision keeps its changelog as
# changelog.gz.
set(DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/install/doc/changelog)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${DEBIAN_CHANGELOG} @ONLY)
add_custom_command(
    OUTPUT ${DEBIAN_CHANGELOG}.gz
    COMMAND ${GZIP} -9nkf ${DEBIAN_CHANGELOG}
    DEPENDS ${DEBIAN_CHANGELOG}
    COMMENT "Compressing the changelog")
add_custom_target(kestrova_changelog ALL DEPENDS ${DEBIAN_CHANGELOG}.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${DEBIAN_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

find_program(DPKG dpkg)
if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE DEBIAN_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(DEBIAN_ARCHITECTURE amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR "The Kestrova developers")
set(CPACK_PACKAGE_CONTACT ${KESTROVA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that sprays clouds of dots and washes them away")
set(CPACK_PACKAGE_DESCRIPTION "Kestrova covers the screen and, every tenth of a second, sprays a round cloud
of single-pixel dots of one random colour over the desktop or over black;
about one cloud in ten lets the starting screen show through instead. After
every so many clouds a screen wash pours the starting screen back down, each
column at a speed of its own, as a wavy curtain. Its settings dialog is
Japanese, as on Windows.

It runs on its own (kestrova /s) or inside XScreenSaver, which finds it
with its settings panel.")
set(CPACK_DEBIAN_FILE_NAME kestrova_${PROJECT_VERSION}_${DEBIAN_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; the dialog's Japanese
# captions need a Japanese Gothic font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
