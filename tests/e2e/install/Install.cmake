# cmake --install into a fresh temporary prefix; the installed program plays level 1 with the source tree,
# the build inside it and the system's fonts hidden from the run.
add_test(NAME e2e_install_level1
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/install_run.py --build ${PROJECT_BINARY_DIR}
                 --source ${PROJECT_SOURCE_DIR})
set_tests_properties(e2e_install_level1 PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0")
