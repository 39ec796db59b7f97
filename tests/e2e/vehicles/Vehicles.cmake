# A small test ground with the game's own vehicle templates: the fixture's scenes beside a link to
# assets/Vehicles, so each run drives the templates as they are checked in, and the game's fonts.
set(VEHICLES_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/vehicles_assets)
foreach(scene build DriveBike DriveCar)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/scenes/${scene}.json ${VEHICLES_ASSETS}/scenes/${scene}.json COPYONLY)
endforeach()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/Vehicles ${VEHICLES_ASSETS}/Vehicles SYMBOLIC)
file(CREATE_LINK ${SD_ASSETS_DIR}/fonts ${VEHICLES_ASSETS}/fonts SYMBOLIC)

set(vehicles --headless --screensize 640x360 --assets ${VEHICLES_ASSETS} --data-dir @DATA@)
# Each vehicle driven by the keys: away, round a bend, braked to a stop, backed up; and pictured from the
# chase camera, the pictures compared with the reviewed ones in golden/.
set(vehicles_golden GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR}/golden)
sd_e2e(vehicles_bike_by_keys PROGRAM stuntdrive CODE 0 ARGS ${vehicles} --scene DriveBike
       --script ${CMAKE_CURRENT_LIST_DIR}/bike_by_keys.json
       ${vehicles_golden} GOLDENS vehicles_bike_front.png vehicles_bike.png vehicles_bike_braking.png
       ENV ASAN_OPTIONS=detect_leaks=0)
sd_e2e(vehicles_car_by_keys PROGRAM stuntdrive CODE 0 ARGS ${vehicles} --scene DriveCar
       --script ${CMAKE_CURRENT_LIST_DIR}/car_by_keys.json
       ${vehicles_golden} GOLDENS vehicles_car_front.png vehicles_car.png ENV ASAN_OPTIONS=detect_leaks=0)
