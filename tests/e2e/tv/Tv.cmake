# Phones and TVs: the app's lifecycle (background, foreground, focus, low memory) by real SDL events, the
# first start to a finished level 1 and back to the menu by a TV remote's keys alone and by a game
# controller alone (SDL's virtual controller), and the TV safe area on and off.
set(tv_dir ${CMAKE_CURRENT_LIST_DIR})
set(tv_game --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@)
sd_e2e(tv_lifecycle_level PROGRAM stuntdrive CODE 0 ARGS ${tv_game} --scene FinalScene
       --script ${tv_dir}/lifecycle_level.json)
sd_e2e(tv_lifecycle_menu PROGRAM stuntdrive CODE 0 ARGS ${tv_game} --script ${tv_dir}/lifecycle_menu.json
       ENV SD_ADVERT_SECONDS=0)
foreach(device remote controller)
  sd_e2e(tv_${device}_only PROGRAM stuntdrive CODE 0 ARGS ${tv_game} --script ${tv_dir}/${device}_only.json
         ENV SD_ADVERT_SECONDS=0)
endforeach()
# The safe area on a TV, then turned off in the settings: pictures of both.
sd_e2e(tv_safe_area PROGRAM stuntdrive CODE 0
       ARGS --headless --screensize 640x360 --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene Menu
            --script ${tv_dir}/safe_area.json
       ERR "UI safe area on \\(5 % from every edge\\): a TV-like display"
       GOLDEN_DIR ${tv_dir}/golden GOLDENS tv_menu_safe_area.png tv_settings_full_screen.png
       ENV ASAN_OPTIONS=detect_leaks=0)
# Not a TV: the whole screen, unless the player chose otherwise.
sd_e2e(tv_not_a_tv PROGRAM stuntdrive CODE 0
       ARGS --headless --screensize 640x360 --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene Menu
            --script ${tv_dir}/not_a_tv.json
       ERR "UI safe area off \\(the whole screen\\): not a TV"
       GOLDEN_DIR ${tv_dir}/golden GOLDENS tv_menu_full_screen.png ENV SD_TV=0 ASAN_OPTIONS=detect_leaks=0)
sd_e2e(tv_bad_sdl_step PROGRAM stuntdrive CODE 2 ARGS ${tv_game} --script ${tv_dir}/bad_sdl.json
       ERR "bad_sdl\\.json: \\$\\.steps\\[1\\]\\.sdl: unknown SDL event: expected willenterbackground")
