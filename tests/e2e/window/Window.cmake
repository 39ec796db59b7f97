# The windowed program under a virtual X server, driven by real X mouse and key events (xdotool). It is
# skipped (exit 77) only when the X server cannot start; any other trouble fails it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME e2e_window_real_input
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/real_input.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --data ${CMAKE_CURRENT_BINARY_DIR}/data/window_real_input)
set_tests_properties(e2e_window_real_input PROPERTIES LABELS e2e TIMEOUT 240 SKIP_RETURN_CODE 77
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SD_TV=1")

# --diagnostics in a window: the frame statistics printed at exit, and the quality a software renderer gets.
add_test(NAME e2e_window_diagnostics
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/diagnostics.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR})
set_tests_properties(e2e_window_diagnostics PROPERTIES LABELS e2e TIMEOUT 240 SKIP_RETURN_CODE 77
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SD_TV=1")

# A level failed on purpose by keys, entered again through the garage and restarted from the pause popup.
add_test(NAME e2e_window_fail_and_restart
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/fail_and_restart.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --data ${CMAKE_CURRENT_BINARY_DIR}/data/window_fail_and_restart)
set_tests_properties(e2e_window_fail_and_restart PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SD_TV=1")
