# The Windows package: `cpack` in the windows build makes
# kestrova-VERSION-win32.zip holding kestrova.scr and readme.txt at its top.

# The read-me is UTF-8 with a byte-order mark and CRLF line ends: every
# Notepad, whatever the system's code page, opens it as Japanese text.
set(WINDOWS_README ${CMAKE_BINARY_DIR}/package/readme.txt)
configure_file(${CMAKE_SOURCE_DIR}/data/windows/readme.txt.in ${WINDOWS_README} @ONLY NEWLINE_STYLE CRLF)

install(TARGETS kestrova RUNTIME DESTINATION .)
install(FILES ${WINDOWS_README} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_FILE_NAME kestrova-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
