# Only the application shell knows the application object: a window or a
# library gets what it needs handed in and asks the application for the rest
# with a signal. check_app_includes() fails the configuration when a source
# file outside src/app includes a header of src/app.
function(check_app_includes)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
    set(offenders "")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${source})
        if(rel MATCHES "^app/")
            continue()
        endif()
        file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
        if(lines)
            list(APPEND offenders "src/${rel}")
        endif()
    endforeach()
    if(offenders)
        list(JOIN offenders "\n  " listed)
        message(FATAL_ERROR "Only src/app may include the headers of src/app; included by:\n  ${listed}")
    endif()
endfunction()
