# Runs the program once (or twice, for DETERMINISM) and checks its exit code, its output and the pictures
# it took.
#   cmake -DPROGRAM=… -DARGS="a;b" -DCODE=0 [-DOUT_MATCH=re] [-DERR_MATCH=re] [-DERR_NOMATCH=re]
#         [-DDATA=dir] [-DDETERMINISM=1] [-DMAKES_FILE=name]
#         [-DGOLDENS="a.png|b.png" -DGOLDEN_DIR=dir -DCOMPARE=sd_compare_pictures] -P RunCase.cmake
# The program runs in its data folder, so relative paths (screenshots) land there.
# ARGS are separated by "|"; @DATA@ stands for a fresh data folder.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Goldens.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Sanitizers.cmake)

function(run_once data out err code)
  file(REMOVE_RECURSE "${data}")
  file(MAKE_DIRECTORY "${data}")
  # A data folder of the user's alone, as the game makes one (it says so when it has to close one).
  file(CHMOD "${data}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  string(REPLACE "|" ";" args "${ARGS}")
  string(REPLACE "@DATA@" "${data}" args "${args}")
  execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE c TIMEOUT 120
                  WORKING_DIRECTORY "${data}")
  set(${out} "${o}" PARENT_SCOPE)
  set(${err} "${e}" PARENT_SCOPE)
  set(${code} "${c}" PARENT_SCOPE)
endfunction()

run_once("${DATA}/run1" out err code)
message("---- exit code ${code}\n---- standard output\n${out}\n---- standard error\n${err}")
fail_on_sanitizer_report("${err}" "the run")
if(NOT "${code}" STREQUAL "${CODE}")
  message(FATAL_ERROR "expected exit code ${CODE}, got ${code}")
endif()
if(DEFINED OUT_MATCH AND NOT out MATCHES "${OUT_MATCH}")
  message(FATAL_ERROR "standard output does not match: ${OUT_MATCH}")
endif()
if(DEFINED ERR_MATCH AND NOT err MATCHES "${ERR_MATCH}")
  message(FATAL_ERROR "standard error does not match: ${ERR_MATCH}")
endif()
if(DEFINED ERR_NOMATCH AND err MATCHES "${ERR_NOMATCH}")
  message(FATAL_ERROR "standard error matches what it must not: ${ERR_NOMATCH}")
endif()
if(DEFINED MAKES_FILE AND NOT EXISTS "${DATA}/run1/${MAKES_FILE}")
  message(FATAL_ERROR "the run did not write ${MAKES_FILE}")
endif()
compare_goldens("${DATA}/run1")
if(DETERMINISM)
  run_once("${DATA}/run2" out2 err2 code2)
  if(NOT "${out}" STREQUAL "${out2}" OR NOT "${err}" STREQUAL "${err2}" OR NOT "${code}" STREQUAL "${code2}")
    message(FATAL_ERROR "the second run differs:\n---- standard output\n${out2}\n---- standard error\n${err2}")
  endif()
  if(NOT out MATCHES "state-hash [0-9a-f]+")
    message(FATAL_ERROR "no state hash printed")
  endif()
endif()
