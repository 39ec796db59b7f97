# The game at level scale: the stored cash under kills while a level's complete screen pays its reward,
# a couple of dozen SIGKILLs, each followed by a start that must read a whole preferences file with the
# old or the new cash (tools/kill_test.py --mode reward --kills 1000 is the long run).
add_test(NAME e2e_scale_reward_kill
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/kill_test.py --mode reward --program $<TARGET_FILE:stuntdrive>
                 --assets ${PROJECT_SOURCE_DIR}/assets --kills 25
                 --data ${CMAKE_CURRENT_BINARY_DIR}/data/scale_reward_kill)
set_tests_properties(e2e_scale_reward_kill PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")
# The soak tool on a few seconds of laps of the first level: the program plays lap after lap with
# --repeat-for, the tool reads its laps and resident memory and finds no sanitizer report (under the dev
# preset's sanitizers). The hour-long run over every level is tools/soak.py on its defaults; a run this
# short warms caches the whole time, so its growth bound is loose.
add_test(NAME e2e_scale_soak
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/soak.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${PROJECT_SOURCE_DIR}/assets --level 1 --vehicles Car1 --seconds 4 --max-growth 10
                 --logs ${CMAKE_CURRENT_BINARY_DIR}/data/scale_soak)
set_tests_properties(e2e_scale_soak PROPERTIES LABELS e2e TIMEOUT 180 PASS_REGULAR_EXPRESSION "soak: passed")
