# Runs at the end of "cmake --install": makes the dictionary database and the
# default start-up state in the installed data directory when they are
# missing, with the installed tools. The environment variable
# DICTIONARY_INSTALL_SOURCE chooses the source: empty for the edition's
# FreeDict dictionaries (the dict-freedict-* packages), a path for a
# tab-separated file, "none" to make nothing. A database that cannot be made
# is reported with the command that makes it; the install itself goes on.
# The file "edition" in the data directory names what the database was made
# from (the edition code, or "tsv"): a database made from anything else, or
# of unknown making, is made anew, so that the installed program never
# shows another edition's entries.

set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DICTIONARY_BINDIR}")
set(data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DICTIONARY_DATADIR}")
set(database "${data}/database_01.vdb")
set(startup "${data}/Application Startup Settings Intel")
set(source "$ENV{DICTIONARY_INSTALL_SOURCE}")

if(source STREQUAL "none")
    return()
endif()
if(source STREQUAL "")
    set(made_from ${DICTIONARY_EDITION})
else()
    set(made_from tsv)
endif()

set(stamp "${data}/edition")
set(present "")
if(EXISTS "${stamp}")
    file(STRINGS "${stamp}" present LIMIT_COUNT 1)
endif()
if(EXISTS "${database}" AND NOT present STREQUAL made_from)
    message(STATUS "The dictionary database there was made from \"${present}\", not from ${made_from}: it is made anew")
    file(REMOVE "${database}" "${startup}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DictionaryData.cmake)
set(made_now FALSE)
if(NOT EXISTS "${database}")
    set(made_now TRUE)
endif()
make_dictionary_data("${bin}" "${data}" "${DICTIONARY_EDITION}" "${source}")
if(made_now AND EXISTS "${database}")
    file(WRITE "${stamp}" "${made_from}\n")
endif()
