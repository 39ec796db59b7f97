# Plays one level with two vehicles (SLOW, then FAST) and passes when both finish and the fast one takes at
# most PERCENT % of the slow one's time: the full autopilot drives each vehicle at its own limit.
#   cmake -DPROGRAM=... -DLEVEL=1 -DSLOW=Car1 -DFAST=Car25 -DPERCENT=90 -P Faster.cmake
foreach(vehicle ${SLOW} ${FAST})
  execute_process(COMMAND ${PROGRAM} --headless --seed 1 --autoplay --level ${LEVEL} --vehicle ${vehicle}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${vehicle} on level ${LEVEL}: exit ${code}\n${out}\n${err}")
  endif()
  # The result line gives the time to a tenth of a second.
  if(NOT out MATCHES "level ${LEVEL} \"[^\"]+\" ${vehicle}: finished in ([0-9]+)\\.([0-9]) s")
    message(FATAL_ERROR "${vehicle} on level ${LEVEL}: no finished line in\n${out}")
  endif()
  set(seconds_${vehicle} "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  math(EXPR tenths_${vehicle} "${CMAKE_MATCH_1} * 10 + ${CMAKE_MATCH_2}")
endforeach()
math(EXPR limit "${tenths_${SLOW}} * ${PERCENT}")
math(EXPR fast "${tenths_${FAST}} * 100")
if(fast GREATER limit)
  message(FATAL_ERROR "${FAST} took ${seconds_${FAST}} s on level ${LEVEL}, ${SLOW} ${seconds_${SLOW}} s: "
                      "the fast one should take at most ${PERCENT} % of the slow one's time")
endif()
message(STATUS "level ${LEVEL}: ${FAST} ${seconds_${FAST}} s, ${SLOW} ${seconds_${SLOW}} s")
