# The autopilot plays every level with the first car and the first motorbike of the garage, each a case
# of its own (ctest runs them side by side), headless and seeded, from the menu on as a player goes. A case
# passes when the level is finished with every star and at most three respawns. Its speed against real
# time is on the result line ("[0.4 s to run, 110x]"). Each run plays in a data folder of its own, which it
# removes afterwards.
set(autoplay --headless --seed 1 --autoplay)
foreach(vehicle Car1 Bike1)
  foreach(level RANGE 1 15)
    sd_e2e(autoplay_${vehicle}_level${level} PROGRAM stuntdrive CODE 0
           ARGS ${autoplay} --level ${level} --vehicle ${vehicle}
           OUT "level ${level} \"[^\"]+\" ${vehicle}: finished in [0-9.]+ s, 3/3 stars, [0-3] respawns?,")
  endforeach()
endforeach()
# The keys driver, a person's limits (keys alone, ten looks a second, 0.2 s to react, no further than the
# camera shows): every level finished with each, no respawn on the first five and at most two after them
# (the level's own recoveries count as respawns too). Its table of the run follows the lines.
foreach(vehicle Car1 Bike1)
  foreach(level RANGE 1 15)
    if(level LESS_EQUAL 5)
      set(respawns "0 respawns")
    else()
      set(respawns "[0-2] respawns?")
    endif()
    sd_e2e(autoplay_keys_${vehicle}_level${level} PROGRAM stuntdrive CODE 0
           ARGS ${autoplay} --driver keys --level ${level} --vehicle ${vehicle}
           OUT "level ${level} \"[^\"]+\" ${vehicle}: finished in [0-9.]+ s, [0-3]/3 stars, ${respawns}, .*[0-9]+ looks, [0-9]+ key presses.*\\| ${level} \\| [^|]+ \\| yes \\|")
  endforeach()
endforeach()
sd_e2e(autoplay_bad_driver PROGRAM stuntdrive CODE 2 ARGS ${autoplay} --level 1 --driver wheel
       ERR "--driver: expected \"full\" or \"keys\", got \"wheel\"")
sd_e2e(autoplay_bad_level PROGRAM stuntdrive CODE 2 ARGS ${autoplay} --level 16
       ERR "--level: expected a level from 1 to 15 or \"all\", got \"16\"")
sd_e2e(autoplay_unknown_vehicle PROGRAM stuntdrive CODE 1 ARGS ${autoplay} --level 1 --vehicle Car99
       ERR "autoplay: the garage has no vehicle \"Car99\"")
# The fastest car stands near the far end of the garage, which does not wrap round.
sd_e2e(autoplay_far_end_of_garage PROGRAM stuntdrive CODE 0 ARGS ${autoplay} --level 1 --vehicle Car25
       OUT "level 1 \"[^\"]+\" Car25: finished in")
# The full autopilot drives each vehicle at its own limit: the garage's fastest car finishes the first level
# well ahead of the starter car.
add_test(NAME e2e_autoplay_car25_faster_than_car1
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive> -DLEVEL=1 -DSLOW=Car1 -DFAST=Car25
                 -DPERCENT=90 -P ${CMAKE_CURRENT_SOURCE_DIR}/autoplay/Faster.cmake)
set_tests_properties(e2e_autoplay_car25_faster_than_car1 PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")
