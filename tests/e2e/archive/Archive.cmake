# The whole game from its one zip archive (the sd_assets_zip target), with the assets folders it could
# otherwise read from, and the system's fonts, hidden from the run: the autopilot finishes the first and
# the last level, and the pictures it takes have their texts drawn with the fonts in the archive.
foreach(level 1 15)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/data/archive_level${level})
  add_test(NAME e2e_archive_level${level}
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/hidden_run.py
                   --hide ${SD_ASSETS_DIR} --hide ${PROJECT_SOURCE_DIR}/assets --hide /usr/share/fonts
                   --out "level ${level} \"[^\"]+\" Car1: finished in [0-9.]+ s, 3/3 stars"
                   --err-not "texts are not drawn|cannot be read" --pictures ${data}/shots 2
                   -- $<TARGET_FILE:stuntdrive> --headless --seed 1 --assets ${SD_ASSETS_ZIP}
                   --autoplay --level ${level} --screensize 640x360 --shots ${data}/shots --shots-every 30)
  set_tests_properties(e2e_archive_level${level} PROPERTIES LABELS e2e TIMEOUT 240
                       ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0")
endforeach()
