# Every menu page operated with the arrow keys, Enter and Escape alone.
sd_e2e(navigation_keys_only PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene Menu
            --script ${CMAKE_CURRENT_LIST_DIR}/keys_only.json)
# A first start on a TV remote: the partner's form, the name, the consent window and the garage by keys.
sd_e2e(navigation_first_start_keys_only PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@
            --script ${CMAKE_CURRENT_LIST_DIR}/first_start_keys_only.json
       ENV SD_ADVERT_SECONDS=0)
# A first start by touches: the partner's form, the name typed on the panel's own keys while the splash
# waits, then keys: the consent window owns Enter, the page behind gets nothing.
sd_e2e(navigation_first_start_touch_then_keys PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@
            --script ${CMAKE_CURRENT_LIST_DIR}/first_start_touch_then_keys.json
       ENV SD_ADVERT_SECONDS=0)
# The garage's watch-video popup by keys alone, and by touches followed by keys: the popup takes the focus,
# holds the arrows, Enter and Back, closes by Back once it may, and Watch works from a remote.
foreach(script watch_popup_keys_only watch_popup_touch_then_keys)
  sd_e2e(navigation_${script} PROGRAM stuntdrive CODE 0
         ARGS --headless --assets ${SD_ASSETS_DIR} --data-dir @DATA@ --scene Menu --seed 5
              --script ${CMAKE_CURRENT_LIST_DIR}/${script}.json
         ENV SD_ADVERT_SECONDS=0)
endforeach()
