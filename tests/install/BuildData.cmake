# cmake -D BIN_DIR=... -D WORK_DIR=... -D FIXTURE_TSV=... -D SCRIPT=.../cmake/BuildData.cmake -P BuildData.cmake
#
# What every build does to its data directory: the database and the default
# start-up state are made when missing, the start-up state also beside a
# database made before, and data already there stays as it is.

set(data "${WORK_DIR}/share/dictionary")
set(database "${data}/database_01.vdb")
set(startup "${data}/Application Startup Settings Intel")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${data}")

function(build_data)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${CMAKE_COMMAND} -D BIN=${BIN_DIR} -D DATA=${data} -D EDITION=eg902 -D TSV=${FIXTURE_TSV}
                -P ${SCRIPT}
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(failed OR err MATCHES "could not be made")
        message(FATAL_ERROR "the build's data step failed (${failed}):\n${out}\n${err}")
    endif()
endfunction()

function(expect_made)
    foreach(file "${database}" "${startup}")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "not made: ${file}")
        endif()
    endforeach()
endfunction()

# An empty data directory gets both.
build_data()
expect_made()

# A database without the start-up state (a database made by hand, or by a
# build of before) gets the start-up state; the database stays.
file(SHA256 "${database}" database_before)
file(REMOVE "${startup}")
build_data()
expect_made()
file(SHA256 "${database}" database_after)
if(NOT database_after STREQUAL database_before)
    message(FATAL_ERROR "the database was made again")
endif()

# Data already there stays as it is.
file(SHA256 "${startup}" startup_before)
build_data()
file(SHA256 "${startup}" startup_after)
file(SHA256 "${database}" database_after)
if(NOT startup_after STREQUAL startup_before OR NOT database_after STREQUAL database_before)
    message(FATAL_ERROR "data already there was made again")
endif()
