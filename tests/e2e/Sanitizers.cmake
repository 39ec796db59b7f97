# A sanitizer's report in a run's standard error fails the case whatever the exit code: ASan and UBSan
# exit with 1, which cases that expect 1 would take for the game's own failure (included by RunCase.cmake
# and RunSequence.cmake).
function(fail_on_sanitizer_report err what)
  if(err MATCHES "(ERROR: (Address|Leak)Sanitizer|runtime error: |WARNING: ThreadSanitizer)[^\n]*")
    message(FATAL_ERROR "${what}: a sanitizer reported: ${CMAKE_MATCH_0}")
  endif()
endfunction()
