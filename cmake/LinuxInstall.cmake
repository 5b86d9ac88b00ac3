# `cmake --install` of the native build, into any prefix (GNUInstallDirs):
#   bin/kestrova                                   the executable
#   libexec/xscreensaver/kestrova                  a link to it, where Debian's XScreenSaver looks for programs
#   share/xscreensaver/config/kestrova.xml         XScreenSaver's settings panel
#   share/applications/kestrova-settings.desktop   the settings dialog in the desktop's menus
#   share/icons/hicolor/{32x32,48x48}/apps/kestrova.png   the program's icon
#   share/man/man1/kestrova.1.gz                   the manual page
# and, from DebianPackage.cmake, share/doc/kestrova/{copyright,changelog.gz}.

install(TARGETS kestrova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Bound at load time, so that its global offset table is read-only
# throughout, as Debian's hardening asks of installed programs.
target_link_options(kestrova PRIVATE -Wl,-z,relro,-z,now)

# The link is relative, so it holds in any prefix and under DESTDIR.
set(HACK_LINK ${CMAKE_BINARY_DIR}/install/xscreensaver/kestrova)
file(RELATIVE_PATH HACK_TARGET ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver ${CMAKE_INSTALL_FULL_BINDIR}/kestrova)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/xscreensaver)
file(CREATE_LINK ${HACK_TARGET} ${HACK_LINK} SYMBOLIC)
install(FILES ${HACK_LINK} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The settings panel that XScreenSaver's settings program shows for the saver.
install(FILES ${CMAKE_SOURCE_DIR}/data/xscreensaver/kestrova.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

install(FILES ${CMAKE_SOURCE_DIR}/data/linux/kestrova-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon PNGs are drawn from the icon resource that the executable embeds.
set(ICON_PNGS)
set(ICON_REQUESTS)
foreach(size 32 48)
    set(png ${CMAKE_BINARY_DIR}/install/icons/${size}/kestrova.png)
    list(APPEND ICON_PNGS ${png})
    list(APPEND ICON_REQUESTS ${size}:${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(
    OUTPUT ${ICON_PNGS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install/icons/32 ${CMAKE_BINARY_DIR}/install/icons/48
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/icon_png.py ${PROGRAM_RES_FILE} ${ICON_REQUESTS}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/icon_png.py ${PROGRAM_RES_FILE}
    COMMENT "Drawing the icon as PNG")

# The manual page carries the version and the install paths, compressed as
# Debian wants it (gzip -9n: no name, no time, the same bytes every build).
set(MAN_PAGE ${CMAKE_BINARY_DIR}/install/man/kestrova.1)
configure_file(${CMAKE_SOURCE_DIR}/data/linux/kestrova.1 ${MAN_PAGE} @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${MAN_PAGE}.gz
    COMMAND ${GZIP} -9nkf ${MAN_PAGE}
    DEPENDS ${MAN_PAGE}
    COMMENT "Compressing the manual page")
install(FILES ${MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

add_custom_target(kestrova_install_files ALL DEPENDS ${ICON_PNGS} ${MAN_PAGE}.gz)
