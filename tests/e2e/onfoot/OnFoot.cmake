# The player on foot in the gameplay scene: out of the car by E, a run by the arrows into a star, a jump,
# the joystick dragged back, in again and driven on; each of the motorbike panel's buttons held by a
# finger, then off, a walk, a tap on GET IN and the mount, ridden on by keys; the pause popup's controls
# page by touch and by keys. Their pictures are compared with the reviewed ones in golden/; the touches
# are pixels of the 640x360 screen the runs have.
set(onfoot_scene --headless --screensize 640x360 --assets ${SD_ASSETS_DIR} --data-dir @DATA@
                 --scene FinalScene)
set(onfoot_golden GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR}/golden)
sd_e2e(onfoot_car_walk_star PROGRAM stuntdrive CODE 0
       ARGS ${onfoot_scene} --script ${CMAKE_CURRENT_LIST_DIR}/car_walk_star.json
       ${onfoot_golden} GOLDENS onfoot_walking.png onfoot_driving_on.png
       ENV ASAN_OPTIONS=detect_leaks=0)
sd_e2e(onfoot_bike_controls PROGRAM stuntdrive CODE 0
       ARGS ${onfoot_scene} --script ${CMAKE_CURRENT_LIST_DIR}/bike_controls.json
       ${onfoot_golden}
       GOLDENS onfoot_bike_start.png onfoot_bike_by_touch.png onfoot_bike_mount.png ENV ASAN_OPTIONS=detect_leaks=0)
sd_e2e(onfoot_controls_page PROGRAM stuntdrive CODE 0
       ARGS ${onfoot_scene} --script ${CMAKE_CURRENT_LIST_DIR}/controls_page.json
       ${onfoot_golden} GOLDENS onfoot_controls.png ENV ASAN_OPTIONS=detect_leaks=0)

# The same walk in a real window under a virtual X server with real X key events; skipped (77) only when
# the X server cannot start.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME e2e_onfoot_real_window
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/real_window.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --data ${CMAKE_CURRENT_BINARY_DIR}/data/onfoot_real_window)
set_tests_properties(e2e_onfoot_real_window PROPERTIES LABELS e2e TIMEOUT 240 SKIP_RETURN_CODE 77
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SD_TV=1")
