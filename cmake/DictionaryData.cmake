# make_dictionary_data(BIN DATA EDITION TSV): makes, in the data directory
# DATA, the dictionary database when it is missing and then the default
# start-up state when it is missing, with the tools in BIN: from the tab-
# separated file TSV, or from the edition's FreeDict dictionaries when TSV is
# empty. What cannot be made is reported with the commands that make it; the
# caller goes on. Used by the build (BuildData.cmake) and the install
# (InstallDatabase.cmake), so that the build's data directory is as complete
# as an installed one.

function(make_dictionary_data bin data edition tsv)
    set(database "${data}/database_01.vdb")
    set(startup "${data}/Application Startup Settings Intel")
    if(tsv)
        set(from --tsv "${tsv}")
        set(needs "")
    else()
        set(from --edition ${edition})
        set(needs "Install the edition's FreeDict packages (scripts/deps lists them) and run:\n")
    endif()
    list(JOIN from " " shown_from)
    set(make_database "  \"${bin}/build-dictionary\" ${shown_from} --out \"${database}\"")
    set(make_startup "  \"${bin}/make-startup-state\" --db \"${database}\" --out \"${startup}\"")

    if(NOT EXISTS "${database}")
        message(STATUS "Making the dictionary database: ${database}")
        execute_process(COMMAND "${bin}/build-dictionary" ${from} --out "${database}"
                        RESULT_VARIABLE failed OUTPUT_QUIET)
        if(failed)
            file(REMOVE "${database}")
            message(WARNING "The dictionary database could not be made (${failed}); the program needs it. "
                            "${needs}${make_database}\n${make_startup}")
            return()
        endif()
    endif()

    if(NOT EXISTS "${startup}")
        message(STATUS "Making the default start-up state: ${startup}")
        execute_process(COMMAND "${bin}/make-startup-state" --db "${database}" --out "${startup}"
                        RESULT_VARIABLE failed OUTPUT_QUIET)
        if(failed)
            message(WARNING "The default start-up state could not be made (${failed}); the program starts "
                            "without it. Run:\n${make_startup}")
        endif()
    endif()
endfunction()
