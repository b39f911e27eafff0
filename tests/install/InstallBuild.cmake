# install_build(PREFIX): installs BUILD_DIR into PREFIX, the database made
# from FIXTURE_TSV, headless; a failed install fails the test.
function(install_build prefix)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DICTIONARY_INSTALL_SOURCE=${FIXTURE_TSV} QT_QPA_PLATFORM=offscreen
                ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(failed)
        message(FATAL_ERROR "cmake --install failed (${failed}):\n${out}\n${err}")
    endif()
endfunction()
