# The services end to end: the partner consent form and the consent window on a fresh device, the next
# start remembering the answer, and the update event after the stored version changed. The scenes are a
# small fixture that places the services' prefabs the way the game's Splash and Menu do.
set(svc_dir ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME e2e_services_consent_across_runs
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive>
                 "-DARGS=--headless|--assets|${CMAKE_CURRENT_BINARY_DIR}/services_assets"
                 -DASSETS=${CMAKE_CURRENT_BINARY_DIR}/services_assets -DSCENES=${svc_dir}/scenes
                 -DPREFABS=${PROJECT_SOURCE_DIR}/assets/prefabs/services -DFONTS=${SD_ASSETS_DIR}/fonts
                 "-DSCRIPTS=${svc_dir}/fresh_run_accepts.json|${svc_dir}/second_run_remembers.json|${svc_dir}/after_update.json"
                 -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/services_consent -DCOUNT_EVENT=app_update -DCOUNT=1
                 -P ${svc_dir}/RunSequence.cmake)
set_tests_properties(e2e_services_consent_across_runs PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;SD_ADVERT_SECONDS=0;SD_PARTNER_ID_SEED=7")

# The pictures of the consent form, the consent window and the diagnostics overlay, from an offscreen
# context, compared with their reviewed goldens.
add_test(NAME e2e_services_screenshots
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive>
                 "-DARGS=--headless|--screensize|640x360|--assets|${CMAKE_CURRENT_BINARY_DIR}/services_shots_assets"
                 "-DGOLDENS=partner_consent_form.png|consent_window.png|diagnostics_overlay.png"
                 -DGOLDEN_DIR=${svc_dir}/golden -DCOMPARE=$<TARGET_FILE:sd_compare_pictures>
                 -DASSETS=${CMAKE_CURRENT_BINARY_DIR}/services_shots_assets -DSCENES=${svc_dir}/scenes
                 -DPREFABS=${PROJECT_SOURCE_DIR}/assets/prefabs/services -DFONTS=${SD_ASSETS_DIR}/fonts
                 "-DSCRIPTS=${svc_dir}/screenshots.json"
                 -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/services_shots -P ${svc_dir}/RunSequence.cmake)
set_tests_properties(e2e_services_screenshots PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;SD_ADVERT_SECONDS=0;ASAN_OPTIONS=detect_leaks=0;SD_TV=1")

# The same runs on the game's own scenes, which place the services' prefabs. There the first start asks
# for the player's name on the splash, after the partner's form and before the menu.
add_test(NAME e2e_services_game_consent_across_runs
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive> "-DARGS=--headless|--assets|${SD_ASSETS_DIR}"
                 "-DSCRIPTS=${svc_dir}/fresh_game_run_accepts.json|${svc_dir}/second_run_remembers.json|${svc_dir}/after_update.json"
                 -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/services_game_consent -DCOUNT_EVENT=app_update -DCOUNT=1
                 -P ${svc_dir}/RunSequence.cmake)
set_tests_properties(e2e_services_game_consent_across_runs PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;SD_ADVERT_SECONDS=0;SD_PARTNER_ID_SEED=7")

# The garage's watch control on the rewarded video: the vehicle is unlocked when the video has run to
# its end, not when the control is pressed.
add_test(NAME e2e_services_watch_video_reward
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:stuntdrive>
                 "-DARGS=--headless|--assets|${SD_ASSETS_DIR}|--scene|Menu"
                 "-DSCRIPTS=${svc_dir}/watch_video_reward.json"
                 -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/services_watch_video -P ${svc_dir}/RunSequence.cmake)
set_tests_properties(e2e_services_watch_video_reward PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;SD_ADVERT_SECONDS=1")
