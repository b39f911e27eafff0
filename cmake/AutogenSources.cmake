# A CONFIGURE_DEPENDS glob that brings new files re-runs CMake, but a target's
# moc step does not notice the longer source list by itself (the new classes
# then lack their meta-object code at link time). A file holding the sorted
# source list makes the moc step run again whenever the list changes.
# Call after every source of the target has been added.
function(autogen_follows_sources target)
    get_target_property(sources ${target} SOURCES)
    set(text "")
    if(sources)
        list(SORT sources)
        string(JOIN "\n" text ${sources})
    endif()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}\n")
    set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${list_file})
endfunction()
