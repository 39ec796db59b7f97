# Every menu page operated with the arrow keys, Enter and Escape alone.
sd_e2e(navigation_keys_only PROGRAM stuntdrive CODE 0
       ARGS --headless --assets ${PROJECT_SOURCE_DIR}/assets --data-dir @DATA@ --scene Menu
            --script ${CMAKE_CURRENT_LIST_DIR}/keys_only.json)
