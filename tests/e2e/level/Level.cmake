# The gameplay scene on the game's own assets: reached from the menu with a car and with a motorbike,
# level 1 driven by keys to its finish (pictures of the start, a star and the complete screen), a crash
# zone (the fail screen), running out of health, and the pause by keys (the pause popup). The pictures are
# compared with the reviewed ones in golden/.
set(level_scene --headless --screensize 640x360 --assets ${SD_ASSETS_DIR} --data-dir @DATA@
                --scene FinalScene)
set(level_golden GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR}/golden)
foreach(script menu_to_car menu_to_bike)
  sd_e2e(level_${script} PROGRAM stuntdrive CODE 0
         ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene Menu
              --script ${CMAKE_CURRENT_LIST_DIR}/${script}.json)
endforeach()
sd_e2e(level_drive_car PROGRAM stuntdrive CODE 0 ARGS ${level_scene} --script ${CMAKE_CURRENT_LIST_DIR}/drive_car.json
       ${level_golden} GOLDENS level_start.png level_star.png level_complete.png ENV ASAN_OPTIONS=detect_leaks=0)
sd_e2e(level_drive_bike PROGRAM stuntdrive CODE 0 ARGS ${level_scene} --script ${CMAKE_CURRENT_LIST_DIR}/drive_bike.json)
sd_e2e(level_crash_zone PROGRAM stuntdrive CODE 0 ARGS ${level_scene} --script ${CMAKE_CURRENT_LIST_DIR}/crash_zone.json
       ${level_golden} GOLDENS level_continue.png level_fail.png ENV ASAN_OPTIONS=detect_leaks=0)
sd_e2e(level_out_of_health PROGRAM stuntdrive CODE 0 ARGS ${level_scene} --script ${CMAKE_CURRENT_LIST_DIR}/out_of_health.json)
sd_e2e(level_pause_by_escape PROGRAM stuntdrive CODE 0 ARGS ${level_scene} --script ${CMAKE_CURRENT_LIST_DIR}/pause_by_escape.json
       ${level_golden} GOLDENS level_pause.png ENV ASAN_OPTIONS=detect_leaks=0)
