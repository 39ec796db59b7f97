# The course pieces pictured offscreen: a showcase scene stands every template in a ring round a camera that
# turns to each in turn (tools/gen_course.py writes the scene and the script). Its assets folder is the
# game's prefabs and fonts beside the showcase's own build list. Each piece's picture is compared with its
# reviewed one in golden/.
set(course_assets ${CMAKE_CURRENT_BINARY_DIR}/course_assets)
file(MAKE_DIRECTORY ${course_assets})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/prefabs ${course_assets}/prefabs SYMBOLIC)
file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/course/scenes ${course_assets}/scenes SYMBOLIC)
file(CREATE_LINK ${SD_ASSETS_DIR}/fonts ${course_assets}/fonts SYMBOLIC)
set(course_pictures "")
foreach(piece Ramp LandingRamp Ring BrickWall WoodenBox Target Star Savepoint Finish MovingPlatform Pendulum
              ReleasedSphere FallingCrate Spinner Windmill SlidingBlock SpinningSign PrizeCube ArrowSign SpeedStrip
              CrashWater CrashPit DangerSign VehiclePickup)
  list(APPEND course_pictures course_${piece}.png)
endforeach()
sd_e2e(course_screenshots PROGRAM stuntdrive CODE 0
       ARGS --headless --screensize 640x360 --assets ${course_assets} --data-dir @DATA@ --scene CourseShowcase
            --script ${CMAKE_CURRENT_SOURCE_DIR}/course/screenshots.json
       ERR_NOT "\\[error\\]" GOLDEN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/course/golden GOLDENS ${course_pictures}
       ENV ASAN_OPTIONS=detect_leaks=0)
