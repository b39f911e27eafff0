# cmake -D DEPS=.../scripts/deps -P ChooseJobs.cmake
#
# The number of jobs scripts/deps chooses, from JOBS, else
# CMAKE_BUILD_PARALLEL_LEVEL, else the cores; and the settings it refuses,
# each with the variable it came from. A variable set to nothing counts as
# set.

# Empty fields in the tables below stay fields.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE)

# Runs choose_jobs as scripts/test would, with only the given settings in
# its environment ("-" leaves a variable unset).
function(choose_jobs jobs level)
    set(settings)
    if(NOT jobs STREQUAL "-")
        list(APPEND settings "JOBS=${jobs}")
    endif()
    if(NOT level STREQUAL "-")
        list(APPEND settings "CMAKE_BUILD_PARALLEL_LEVEL=${level}")
    endif()
    execute_process(
        COMMAND env -u JOBS -u CMAKE_BUILD_PARALLEL_LEVEL ${settings}
            bash -c "source \"$1\"; choose_jobs; echo \"$JOBS\"" test "${DEPS}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out ERROR_VARIABLE err
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

# JOBS, CMAKE_BUILD_PARALLEL_LEVEL, the number chosen.
set(chosen
    "-|-|${cores}"
    "3|-|3"
    "-|5|5"
    "2|junk|2"
    "12|4|12")
foreach(case IN LISTS chosen)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 jobs)
    list(GET fields 1 level)
    list(GET fields 2 expected)
    choose_jobs("${jobs}" "${level}")
    if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
        message(SEND_ERROR "JOBS '${jobs}', CMAKE_BUILD_PARALLEL_LEVEL '${level}': "
            "status ${status}, chose '${out}', not '${expected}' (${err})")
    endif()
endforeach()

# JOBS, CMAKE_BUILD_PARALLEL_LEVEL, the variable the message names.
set(refused
    "|-|JOBS"
    "|4|JOBS"
    "0|-|JOBS"
    "03|-|JOBS"
    "-1|-|JOBS"
    " 3|-|JOBS"
    "2.5|-|JOBS"
    "all|-|JOBS"
    "-||CMAKE_BUILD_PARALLEL_LEVEL"
    "-|0|CMAKE_BUILD_PARALLEL_LEVEL"
    "-|x|CMAKE_BUILD_PARALLEL_LEVEL")
foreach(case IN LISTS refused)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 jobs)
    list(GET fields 1 level)
    list(GET fields 2 variable)
    choose_jobs("${jobs}" "${level}")
    set(value "${jobs}")
    if(variable STREQUAL "CMAKE_BUILD_PARALLEL_LEVEL")
        set(value "${level}")
    endif()
    set(message "scripts/test: ${variable} must be a whole number of at least 1, not '${value}'")
    if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL message)
        message(SEND_ERROR "JOBS '${jobs}', CMAKE_BUILD_PARALLEL_LEVEL '${level}': "
            "status ${status}, output '${out}', message '${err}', not '${message}'")
    endif()
endforeach()
