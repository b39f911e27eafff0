# cmake -D BUILD_DIR=... -D WORK_DIR=... -D FIXTURE_TSV=... -D DATADIR=... -P InstallOverOtherData.cmake
#
# Installs into a prefix whose data directory holds a database made from
# something else (another edition, or of unknown making): the install makes
# the database and the default start-up state anew from its own source; a
# second install finds them its own and keeps them.

set(prefix "${WORK_DIR}/prefix")
set(data "${prefix}/${DATADIR}")

include(${CMAKE_CURRENT_LIST_DIR}/InstallBuild.cmake)

foreach(stamp "xx902" "")
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${data}")
    file(WRITE "${data}/database_01.vdb" "another edition's database")
    file(WRITE "${data}/Application Startup Settings Intel" "another edition's view")
    if(stamp)
        file(WRITE "${data}/edition" "${stamp}\n")
    endif()

    install_build("${prefix}")
    file(READ "${data}/edition" made_from)
    file(READ "${data}/database_01.vdb" database LIMIT 64)
    file(READ "${data}/Application Startup Settings Intel" view LIMIT 64)
    if(NOT made_from STREQUAL "tsv\n" OR database MATCHES "another edition" OR view MATCHES "another edition")
        message(FATAL_ERROR "the data made from \"${stamp}\" was kept: edition file \"${made_from}\"")
    endif()

    file(SHA256 "${data}/database_01.vdb" before)
    install_build("${prefix}")
    file(SHA256 "${data}/database_01.vdb" after)
    if(NOT before STREQUAL after)
        message(FATAL_ERROR "a second install made its own database again")
    endif()
endforeach()
