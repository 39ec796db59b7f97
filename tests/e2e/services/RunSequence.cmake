# Runs the program several times in one data folder (the game started again and again on one device);
# every run must exit 0. Optionally counts analytics events the runs sent in all.
#   cmake -DPROGRAM=… -DARGS="a|b" -DSCRIPTS="one.json|two.json" -DDATA=dir [-DCOUNT_EVENT=name -DCOUNT=n]
#         [-DASSETS=dir -DSCENES=dir -DPREFABS=dir -DFONTS=dir]
#         [-DGOLDENS="a.png|b.png" -DGOLDEN_DIR=dir -DCOMPARE=sd_compare_pictures] -P RunSequence.cmake
# With ASSETS the program's assets folder is put together first: the fixture's scenes and the prefabs
# as they are now in the source tree, and the fonts the game ships. The runs work in the data folder, so pictures land there.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../Goldens.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../Sanitizers.cmake)

file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
if(DEFINED ASSETS)
  file(REMOVE_RECURSE "${ASSETS}")
  file(COPY "${SCENES}" DESTINATION "${ASSETS}")
  file(COPY "${PREFABS}" DESTINATION "${ASSETS}/prefabs")
  file(COPY "${FONTS}" DESTINATION "${ASSETS}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(run 0)
foreach(script ${scripts})
  math(EXPR run "${run} + 1")
  execute_process(COMMAND "${PROGRAM}" ${args} --data-dir "${DATA}" --script "${script}"
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE c TIMEOUT 120 WORKING_DIRECTORY "${DATA}")
  message("---- run ${run}: ${script}: exit code ${c}\n---- standard output\n${o}\n---- standard error\n${e}")
  fail_on_sanitizer_report("${e}" "run ${run} (${script})")
  if(NOT "${c}" STREQUAL "0")
    message(FATAL_ERROR "run ${run} (${script}) exited with ${c}")
  endif()
endforeach()

if(DEFINED COUNT_EVENT)
  set(events "${DATA}/analytics/events.jsonl")
  set(n 0)
  if(EXISTS "${events}")
    file(STRINGS "${events}" lines)
    foreach(line ${lines})
      if(line MATCHES "\"name\":\"${COUNT_EVENT}\"")
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
  endif()
  if(NOT n EQUAL COUNT)
    message(FATAL_ERROR "expected ${COUNT} \"${COUNT_EVENT}\" events in ${events}, found ${n}")
  endif()
endif()

compare_goldens("${DATA}")
