# The desktop entry and the edition's icon, installed where the freedesktop
# conventions put them (share/applications, share/icons/hicolor), so the
# installed program is found and started from the desktop's menu. The icon
# is the edition's own picture (src/resources/pictures; the table of
# EditionHeader.cmake), as an SVG and drawn at the usual sizes by make-icons.
set(_names eg902 "English-German" ei902 "English-Italian" es902 "English-Spanish" je902 "Japanese-English")
list(FIND _names ${EDITION} _at)
math(EXPR _at "${_at} + 1")
list(GET _names ${_at} _languages)
list(FIND EDITION_ICON_PICTURES ${EDITION} _at)
math(EXPR _at "${_at} + 1")
list(GET EDITION_ICON_PICTURES ${_at} _picture)

set(DESKTOP_NAME "${_languages} Dictionary")
set(DESKTOP_COMMENT "Look up words in the ${_languages} dictionary")
string(REPLACE "-" ";" DESKTOP_KEYWORDS "${_languages}")
set(DESKTOP_KEYWORDS "${DESKTOP_KEYWORDS};")
set(_desktop ${CMAKE_BINARY_DIR}/desktop/${DESKTOP_FILE_NAME}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/src/resources/desktop/dictionary.desktop.in ${_desktop} @ONLY)

set(_svg ${CMAKE_SOURCE_DIR}/src/resources/pictures/${_picture}.svg)
set(_icons ${CMAKE_BINARY_DIR}/desktop/hicolor)
add_custom_command(
    OUTPUT ${_icons}/256x256/apps/dictionary.png
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${_icons}
    COMMAND make-icons ${_svg} ${_icons} dictionary
    DEPENDS make-icons ${_svg}
    COMMENT "Drawing the edition's icon"
    VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${_icons}/256x256/apps/dictionary.png)

install(FILES ${_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME dictionary.svg)
install(DIRECTORY ${_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
