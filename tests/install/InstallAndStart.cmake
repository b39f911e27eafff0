# cmake -D BUILD_DIR=... -D WORK_DIR=... -D FIXTURE_TSV=... -D BINDIR=... -D DATADIR=... -P InstallAndStart.cmake
#
# Installs the build into WORK_DIR/prefix (the install step makes the
# fixture database and the default start-up state there), then starts the
# installed program headless with per-user folders of its own: it must find
# its data directory, show its main window and end by itself.

set(prefix "${WORK_DIR}/prefix")
set(home "${WORK_DIR}/home")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${home}/config" "${home}/data" "${home}/tmp")

include(${CMAKE_CURRENT_LIST_DIR}/InstallBuild.cmake)
install_build("${prefix}")

foreach(file "${BINDIR}/dictionary" "${BINDIR}/build-dictionary" "${BINDIR}/make-startup-state"
             "${DATADIR}/database.key" "${DATADIR}/database_01.vdb"
             "${DATADIR}/Application Startup Settings Intel"
             "${DATADIR}/pictures" "${DATADIR}/cursors" "${DATADIR}/texts")
    if(NOT EXISTS "${prefix}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# Nothing of the build tree may lead the program: no data directory named
# by the environment, a local socket folder of its own, no speech engine.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DICTIONARY_DATA_DIR --unset=DICTIONARY_DB_KEY
            QT_QPA_PLATFORM=offscreen DICTIONARY_QUIT_WHEN_SHOWN=1 DICTIONARY_SPEECH_ENGINE=none
            XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data TMPDIR=${home}/tmp HOME=${home}
            "${prefix}/${BINDIR}/dictionary"
    WORKING_DIRECTORY "${home}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 90)
if(failed)
    message(FATAL_ERROR "the installed program ended with ${failed}:\n${out}\n${err}")
endif()
if(NOT err MATCHES "start-up shown after")
    message(FATAL_ERROR "the installed program did not show its start-up:\n${out}\n${err}")
endif()
file(GLOB_RECURSE prefs "${home}/config/Tarvex/*/Preferences_02")
if(NOT prefs)
    message(FATAL_ERROR "the installed program wrote no preferences file under ${home}/config")
endif()
