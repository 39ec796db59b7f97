# A recorded run played again: runs the program with RECORD_ARGS (which must print the state hash), then
# `--replay` on the file it kept, and holds the two hashes equal and the file within MAX_BYTES.
# THEN_SCRIPTS, if given, run after that in the recording's data folder (which now keeps the run), each in
# the gameplay scene, and must pass.
#   cmake -DPROGRAM=… -DRECORD_ARGS="a|b" -DDATA=dir -DFILE=replays/level01-last.sdreplay [-DMAX_BYTES=n]
#         [-DTHEN_SCRIPTS="a.json|b.json"] -DASSETS=dir -P RecordReplay.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/record" "${DATA}/replay")
string(REPLACE "|" ";" args "${RECORD_ARGS}")
string(REPLACE "@DATA@" "${DATA}/record" args "${args}")
execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code
                TIMEOUT 200 WORKING_DIRECTORY "${DATA}/record")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the recording run failed (exit ${code}):\n${err}")
endif()
if(NOT out MATCHES "state-hash ([0-9a-f]+)")
  message(FATAL_ERROR "the recording run printed no state hash:\n${out}")
endif()
set(recorded "${CMAKE_MATCH_1}")
set(kept "${DATA}/record/${FILE}")
if(NOT EXISTS "${kept}")
  message(FATAL_ERROR "the recording run kept no ${FILE}")
endif()
file(SIZE "${kept}" bytes)
if(DEFINED MAX_BYTES AND bytes GREATER MAX_BYTES)
  message(FATAL_ERROR "${FILE} is ${bytes} bytes, more than ${MAX_BYTES}")
endif()
execute_process(COMMAND "${PROGRAM}" --headless --assets "${ASSETS}" --data-dir "${DATA}/replay" --replay "${kept}"
                OUTPUT_VARIABLE out2 ERROR_VARIABLE err2 RESULT_VARIABLE code2 TIMEOUT 200
                WORKING_DIRECTORY "${DATA}/replay")
if(NOT code2 EQUAL 0)
  message(FATAL_ERROR "the replay failed (exit ${code2}):\n${err2}")
endif()
if(NOT out2 MATCHES "state-hash ([0-9a-f]+)")
  message(FATAL_ERROR "the replay printed no state hash:\n${out2}")
endif()
set(replayed "${CMAKE_MATCH_1}")
message("recorded ${recorded}, replayed ${replayed}, ${FILE} ${bytes} bytes")
if(NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay ends on another state: recorded ${recorded}, replayed ${replayed}")
endif()
# Replaying keeps nothing: the player's progress and replays are left as they were.
file(GLOB left "${DATA}/replay/replays/*")
if(left)
  message(FATAL_ERROR "the replay wrote ${left}")
endif()
string(REPLACE "|" ";" then "${THEN_SCRIPTS}")
foreach(script ${then})
  # Scripts named menu_* start in the menu, the others in the gameplay scene.
  get_filename_component(name "${script}" NAME)
  set(scene FinalScene)
  if(name MATCHES "^menu_")
    set(scene Menu)
  endif()
  execute_process(COMMAND "${PROGRAM}" --headless --assets "${ASSETS}" --data-dir "${DATA}/record" --scene ${scene}
                          --script "${script}"
                  OUTPUT_VARIABLE out3 ERROR_VARIABLE err3 RESULT_VARIABLE code3 TIMEOUT 200
                  WORKING_DIRECTORY "${DATA}/record")
  if(NOT code3 EQUAL 0)
    message(FATAL_ERROR "${script} failed (exit ${code3}):\n${err3}")
  endif()
  message("${name}: ${out3}")
endforeach()
