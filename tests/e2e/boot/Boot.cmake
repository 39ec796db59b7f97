# Start-up from the splash: a first start (the partner's form, the name entry from the panel's own keys,
# the app-open advert held until both are done, the menu only after the name), then the next start of the
# same device (the fill bar and its advert at 2 s, the menu at 3 s, the progress keys); and the name entry
# panel's rules.
set(boot --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@)
add_test(NAME e2e_boot_first_start_then_next
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive> "-DARGS=--headless|--assets|${SD_ASSETS_DIR}"
                 "-DSCRIPTS=${CMAKE_CURRENT_LIST_DIR}/first_start.json|${CMAKE_CURRENT_LIST_DIR}/splash_to_menu.json"
                 -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/boot_first_start_then_next
                 -P ${CMAKE_CURRENT_LIST_DIR}/../services/RunSequence.cmake)
set_tests_properties(e2e_boot_first_start_then_next PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;SD_ADVERT_SECONDS=0")
sd_e2e(boot_name_entry PROGRAM stuntdrive CODE 0 ARGS ${boot} --script ${CMAKE_CURRENT_LIST_DIR}/name_entry.json)
# The diagnostics overlay shown from the start by the command line.
sd_e2e(boot_diagnostics_flag PROGRAM stuntdrive CODE 0
       ARGS ${boot} --diagnostics --script ${CMAKE_CURRENT_LIST_DIR}/diagnostics_flag.json)
# No display and no --headless: the program says so and how to run without a window.
sd_e2e(boot_no_display PROGRAM stuntdrive CODE 1 ARGS --assets ${SD_ASSETS_DIR} --data-dir @DATA@
       ERR "no display to open a window on.*stuntdrive --headless")
