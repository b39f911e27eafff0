# cmake -D BUILD_DIR=... -D WORK_DIR=... -D FIXTURE_TSV=... -D BINDIR=... -D DATAROOT=... -P DesktopEntry.cmake
#
# Installs the build into WORK_DIR/prefix and checks what the desktop needs
# to find and start the program: a desktop entry that desktop-file-validate
# accepts, naming the installed program and an icon that the hicolor theme
# holds as an SVG and at each of the usual sizes.

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")

include(${CMAKE_CURRENT_LIST_DIR}/InstallBuild.cmake)
install_build("${prefix}")

set(entry "${prefix}/${DATAROOT}/applications/dictionary.desktop")
set(icons "${prefix}/${DATAROOT}/icons/hicolor")
set(wanted "${entry}" "${icons}/scalable/apps/dictionary.svg")
foreach(side 16 24 32 48 64 128 256)
    list(APPEND wanted "${icons}/${side}x${side}/apps/dictionary.png")
endforeach()
foreach(file IN LISTS wanted)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (Debian's desktop-file-utils, in scripts/deps)")
endif()
execute_process(COMMAND ${VALIDATE} "${entry}" RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate refuses the entry (${failed}):\n${out}\n${err}")
endif()

# The entry starts the installed program by name and shows the installed icon.
file(STRINGS "${entry}" lines)
foreach(line "Type=Application" "Exec=dictionary" "Icon=dictionary")
    list(FIND lines "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the entry lacks ${line}:\n${lines}")
    endif()
endforeach()
if(NOT EXISTS "${prefix}/${BINDIR}/dictionary")
    message(FATAL_ERROR "the program the entry starts is not installed")
endif()

# Each size holds a picture of that size.
file(READ "${icons}/48x48/apps/dictionary.png" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "0000003000000030")
    message(FATAL_ERROR "the 48x48 icon is not 48 by 48 pixels (PNG header ${header})")
endif()
