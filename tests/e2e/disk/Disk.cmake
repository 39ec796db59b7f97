# The data folder under kills and hostile files: the real program, with a component that keeps every
# file of the data folder busy.
set(disk_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(stuntdrive_disk ${PROJECT_SOURCE_DIR}/app/main.cpp ${disk_dir}/DiskChurn.cpp)
target_link_libraries(stuntdrive_disk PRIVATE sd_app sd_game sd_sdl_main)

# A few dozen SIGKILLs at random moments of the saves, each followed by a start that must read whole
# files, in a data folder on the build's disk (on a memory disk a save takes no time); at least one kill in
# ten must land inside a save. tools/kill_test.py --kills 1000 is the long run.
add_test(NAME e2e_disk_kill
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/kill_test.py --program $<TARGET_FILE:stuntdrive_disk>
                 --assets ${disk_dir} --kills 30 --data ${CMAKE_CURRENT_BINARY_DIR}/data/disk_kill)
set_tests_properties(e2e_disk_kill PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")

# A data folder with a FIFO, a link and a torn record file in it: the program starts, names each, and
# writes through nothing.
add_test(NAME e2e_disk_hostile_folder
         COMMAND python3 ${disk_dir}/hostile_folder.py --program $<TARGET_FILE:stuntdrive_disk>
                 --assets ${disk_dir} --data ${CMAKE_CURRENT_BINARY_DIR}/data/disk_hostile)
set_tests_properties(e2e_disk_hostile_folder PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")

# Pictures into a folder with a link, a FIFO and a folder at three pictures' names, under umask 000: each
# is named and left alone, the rest are whole and 0644, and the run exits 1.
add_test(NAME e2e_disk_hostile_pictures
         COMMAND python3 ${disk_dir}/hostile_pictures.py --program $<TARGET_FILE:stuntdrive>
                 --assets ${SD_ASSETS_DIR} --data ${CMAKE_CURRENT_BINARY_DIR}/data/disk_pictures)
set_tests_properties(e2e_disk_hostile_pictures PROPERTIES LABELS e2e TIMEOUT 240
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null")

# Where the autopilot plays: a folder of its own (never the player's default one), none at all when it
# cannot make one, and a folder named by --data-dir kept exactly as the player left it.
add_test(NAME e2e_disk_autoplay_folder
         COMMAND python3 ${disk_dir}/autoplay_folder.py --program $<TARGET_FILE:stuntdrive>
                 --data ${CMAKE_CURRENT_BINARY_DIR}/data/disk_autoplay_folder)
set_tests_properties(e2e_disk_autoplay_folder PROPERTIES LABELS e2e TIMEOUT 240)
