# Each edition's dictionary data (the database and the default start-up
# state made from it) stays with its edition: keep_edition_data(DATA KEEP
# EDITION) leaves in the data directory DATA only the data of EDITION; the
# file "edition" in it names that edition. The data of the edition named
# there before goes to KEEP/<its edition>/, and the data kept there for
# EDITION, if any, comes back, so that switching editions never shows one
# edition's entries under another's name and switching back needs no new
# database.

set(DICTIONARY_EDITION_FILES database_01.vdb "Application Startup Settings Intel")

function(keep_edition_data data_dir keep_dir edition)
    set(stamp "${data_dir}/edition")
    set(present "${edition}")
    if(EXISTS "${stamp}")
        file(STRINGS "${stamp}" present LIMIT_COUNT 1)
    endif()
    if(NOT present MATCHES "^[a-z][a-z][0-9]+$")
        set(present "${edition}")   # no stamp yet, or not one of ours
    endif()
    if(NOT present STREQUAL edition)
        set(away "${keep_dir}/${present}")
        set(back "${keep_dir}/${edition}")
        file(MAKE_DIRECTORY "${away}")
        foreach(name IN LISTS DICTIONARY_EDITION_FILES)
            if(EXISTS "${data_dir}/${name}")
                file(REMOVE "${away}/${name}")
                file(RENAME "${data_dir}/${name}" "${away}/${name}")
            endif()
            if(EXISTS "${back}/${name}")
                file(RENAME "${back}/${name}" "${data_dir}/${name}")
            endif()
        endforeach()
        message(STATUS "The ${present} dictionary data waits in ${away}")
    endif()
    file(WRITE "${stamp}" "${edition}\n")
endfunction()
