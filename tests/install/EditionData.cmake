# cmake -D WORK_DIR=... -D MODULE=.../cmake/EditionData.cmake -P EditionData.cmake
#
# The build's data directory as the configure step keeps it when the
# edition changes: eg902's data waits while je902 is configured and comes
# back with eg902, and je902's waits in turn.

include("${MODULE}")
set(data "${WORK_DIR}/share/dictionary")
set(keep "${WORK_DIR}/editions")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${data}")

function(expect_file path content)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "missing: ${path}")
    endif()
    file(READ "${path}" actual)
    if(NOT actual STREQUAL content)
        message(FATAL_ERROR "${path} holds \"${actual}\", not \"${content}\"")
    endif()
endfunction()

function(expect_missing path)
    if(EXISTS "${path}")
        message(FATAL_ERROR "still there: ${path}")
    endif()
endfunction()

# A data directory of before the stamp: its data counts as the edition's.
file(WRITE "${data}/database_01.vdb" "eg database")
file(WRITE "${data}/Application Startup Settings Intel" "eg view")
keep_edition_data("${data}" "${keep}" eg902)
expect_file("${data}/edition" "eg902\n")
expect_file("${data}/database_01.vdb" "eg database")

keep_edition_data("${data}" "${keep}" je902)
expect_file("${data}/edition" "je902\n")
expect_missing("${data}/database_01.vdb")
expect_missing("${data}/Application Startup Settings Intel")
expect_file("${keep}/eg902/database_01.vdb" "eg database")
expect_file("${keep}/eg902/Application Startup Settings Intel" "eg view")

file(WRITE "${data}/database_01.vdb" "je database")
keep_edition_data("${data}" "${keep}" eg902)
expect_file("${data}/edition" "eg902\n")
expect_file("${data}/database_01.vdb" "eg database")
expect_file("${data}/Application Startup Settings Intel" "eg view")
expect_file("${keep}/je902/database_01.vdb" "je database")
expect_missing("${keep}/eg902/database_01.vdb")

# The same edition again changes nothing.
keep_edition_data("${data}" "${keep}" eg902)
expect_file("${data}/database_01.vdb" "eg database")
