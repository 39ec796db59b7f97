# Replays: a run recorded by its own script (car across a pause and a respawn to the finish, motorbike,
# getting out, walking, jumping and getting back in) and played again with --replay ends on the recording
# run's state hash; a run of 100 s keeps a file of at most 32 KiB; files that cannot be played are refused
# with the file named.
set(replay_record --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene FinalScene --print-state-hash)
function(sd_replay name script)
  cmake_parse_arguments(R "" "MAX_BYTES" "ARGS;THEN" ${ARGN})
  string(REPLACE ";" "|" args "${replay_record};${R_ARGS};--script;${CMAKE_CURRENT_LIST_DIR}/${script}")
  set(defs -DPROGRAM=$<TARGET_FILE:stuntdrive> "-DRECORD_ARGS=${args}" -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/${name}
           -DFILE=replays/level01-last.sdreplay -DASSETS=${SD_ASSETS_DIR})
  if(R_THEN)
    list(TRANSFORM R_THEN PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
    string(REPLACE ";" "|" then "${R_THEN}")
    list(APPEND defs "-DTHEN_SCRIPTS=${then}")
  endif()
  if(R_MAX_BYTES)
    list(APPEND defs -DMAX_BYTES=${R_MAX_BYTES})
  endif()
  add_test(NAME e2e_${name} COMMAND ${CMAKE_COMMAND} ${defs} -P ${CMAKE_CURRENT_LIST_DIR}/RecordReplay.cmake)
  set_tests_properties(e2e_${name} PROPERTIES LABELS e2e TIMEOUT 240
                       ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")
endfunction()
# The finished run is the level's best: the next visit races it as a ghost, which passes the stars and
# the finish without taking one; with ghosts switched off there is none; the level selection offers it,
# plays it and comes back.
sd_replay(replay_car_pause_respawn car_pause_respawn.json
          THEN ghost_passes_stars.json ghosts_off.json menu_best_run.json)
sd_replay(replay_bike bike.json)
# RESTART from the pause popup (by the remote's keys) starts the level over in place, timer and all.
sd_replay(replay_restart restart.json)
sd_replay(replay_walk_and_back walk_and_back.json ARGS --screensize 640x360)
sd_replay(replay_100_seconds hundred_seconds.json MAX_BYTES 32768)
sd_e2e(replay_not_a_replay PROGRAM stuntdrive CODE 2
       ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --replay ${CMAKE_CURRENT_LIST_DIR}/bike.json
       ERR "stuntdrive: --replay: [^\n]*replay/bike\\.json: it is not a replay file")
sd_e2e(replay_missing_file PROGRAM stuntdrive CODE 2
       ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --replay @DATA@/nothing.sdreplay
       ERR "--replay: [^\n]*nothing\\.sdreplay: No such file")
