# cmake -D BIN=... -D DATA=... -D EDITION=... [-D TSV=...] -P BuildData.cmake
#
# Run by every build (target dictionary_data): the build's data directory
# gets the edition's dictionary database and default start-up state when it
# lacks them, as after an install. Data already there stays, so that an
# edition's data kept aside (EditionData.cmake) comes back as it was.

include(${CMAKE_CURRENT_LIST_DIR}/DictionaryData.cmake)
make_dictionary_data("${BIN}" "${DATA}" "${EDITION}" "${TSV}")
