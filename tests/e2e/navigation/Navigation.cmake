# Every menu page operated with the arrow keys, Enter and Escape alone.
sd_e2e(navigation_keys_only PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${PROJECT_SOURCE_DIR}/assets --data-dir @DATA@ --scene Menu
            --script ${CMAKE_CURRENT_LIST_DIR}/keys_only.json)
# A first start on a TV remote: the name, the partner's form, the consent window and the garage by keys.
sd_e2e(navigation_first_start_keys_only PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${PROJECT_SOURCE_DIR}/assets --data-dir @DATA@
            --script ${CMAKE_CURRENT_LIST_DIR}/first_start_keys_only.json
       ENV SD_ADVERT_SECONDS=0)
