# A fresh start from the splash: the fill bar and its advert, the menu at 3 s, the progress keys, and the
# name entry panel.
set(boot --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@)
foreach(script splash_to_menu name_entry)
  sd_e2e(boot_${script} PROGRAM stuntdrive CODE 0 ARGS ${boot} --script ${CMAKE_CURRENT_LIST_DIR}/${script}.json)
endforeach()
# The diagnostics overlay shown from the start by the command line.
sd_e2e(boot_diagnostics_flag PROGRAM stuntdrive CODE 0
       ARGS ${boot} --diagnostics --script ${CMAKE_CURRENT_LIST_DIR}/diagnostics_flag.json)
# No display and no --headless: the program says so and how to run without a window.
sd_e2e(boot_no_display PROGRAM stuntdrive CODE 1 ARGS --assets ${SD_ASSETS_DIR} --data-dir @DATA@
       ERR "no display to open a window on.*stuntdrive --headless")
