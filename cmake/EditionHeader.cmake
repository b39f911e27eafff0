# The edition's constants (EDITION_CODE, EDITION_<CODE>, PROGRAM_VERSION and
# kJapaneseEnglishEdition) stand in one generated header,
# <build>/generated/edition/Edition.h, included as "edition/Edition.h" by the
# files that use them; the target "edition" carries its folder. The header
# is rewritten only when its text changes, so that switching editions
# compiles again only the files that include it. A compile definition that
# names the edition would put it on the command line of every file of its
# targets instead: check_no_edition_definitions() fails the configuration
# when a target or folder has one.
#
# The header also carries the facts that the build's desktop files share
# with the program, so that each is written here only: the desktop entry's
# file name and each edition's application icon.

# The desktop entry's file name, without ".desktop" (DesktopEntry.cmake);
# the program names it as its windows' entry.
set(DESKTOP_FILE_NAME dictionary)
# Each edition's application icon: the number of its picture in
# src/resources/pictures. The program's windows carry it, and the desktop
# entry's icon is drawn from it (DesktopEntry.cmake).
set(EDITION_ICON_PICTURES eg902 205 ei902 207 es902 206 je902 211)

function(write_edition_header edition)
    string(TOUPPER "${edition}" EDITION_UPPER)
    if(edition STREQUAL "je902")
        set(JAPANESE_ENGLISH_EDITION true)
    else()
        set(JAPANESE_ENGLISH_EDITION false)
    endif()
    set(EDITION "${edition}")
    set(EDITION_ICON_TABLE "")
    set(pictures ${EDITION_ICON_PICTURES})
    while(pictures)
        list(POP_FRONT pictures code number)
        string(APPEND EDITION_ICON_TABLE "\n    {\"${code}\", ${number}},")
    endwhile()
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Edition.h.in
                   ${CMAKE_BINARY_DIR}/generated/edition/Edition.h @ONLY)
    add_library(edition INTERFACE)
    target_include_directories(edition INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()

function(_check_edition_definitions dir)
    get_property(definitions DIRECTORY ${dir} PROPERTY COMPILE_DEFINITIONS)
    set(where "folder ${dir}")
    if(definitions MATCHES "EDITION|${EDITION}")
        message(FATAL_ERROR "${where} has a compile definition of the edition (${definitions}): "
                            "use edition/Edition.h")
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS)
            get_target_property(definitions ${t} ${property})
            if(definitions AND definitions MATCHES "EDITION|${EDITION}")
                message(FATAL_ERROR "${t} has a compile definition of the edition (${definitions}): "
                                    "use edition/Edition.h")
            endif()
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _check_edition_definitions(${sub})
    endforeach()
endfunction()

function(check_no_edition_definitions)
    _check_edition_definitions(${CMAKE_SOURCE_DIR})
endfunction()
