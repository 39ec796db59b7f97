# The game at level scale: the stored cash under kills while a level's complete screen pays its reward,
# a couple of dozen SIGKILLs around the payment's save, each followed by a start that must read a whole
# preferences file with the old or the new cash; a few of them (here at least one in twenty) must land
# inside the save (tools/kill_test.py --mode reward --kills 1000 is the long run).
add_test(NAME e2e_scale_reward_kill
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/kill_test.py --mode reward --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --kills 25 --min-inside 0.05
                 --data ${CMAKE_CURRENT_BINARY_DIR}/data/scale_reward_kill)
# Under the sanitizers a run is some ten times slower and the tool may make up to four times the kills
# until enough land inside a save: 75 s is usual there, so the limit leaves room for the extra kills.
set_tests_properties(e2e_scale_reward_kill PROPERTIES LABELS e2e TIMEOUT 400
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")
# The soak tool on a few seconds of laps of the first level: the program plays lap after lap with
# --repeat-for, every lap finished, and the tool finds no sanitizer report (under the dev preset's
# sanitizers). Laps this short hold a sample or two of the resident size each, so the growth is only
# reported; the hour over every level (tools/soak.py on its defaults) judges it.
add_test(NAME e2e_scale_soak
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/soak.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --level 1 --vehicles Car1 --seconds 4 --max-growth -1
                 --logs ${CMAKE_CURRENT_BINARY_DIR}/data/scale_soak)
set_tests_properties(e2e_scale_soak PROPERTIES LABELS e2e TIMEOUT 180 PASS_REGULAR_EXPRESSION "soak: passed")
