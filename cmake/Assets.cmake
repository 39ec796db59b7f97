# The assets folder the program runs from, put together in the build tree: SD_ASSETS_DIR holds a link to
# each committed folder of assets/ (templates, vehicles, pictures, data, animators), a scenes/ folder with
# links to the committed scenes, and the gameplay scene that tools/gen_final_scene.py writes from the
# course files (the sd_assets target). The program looks here by default and every test passes it as
# --assets. Course files are the generator's input, not the program's, so they stay out.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SD_ASSETS_DIR ${PROJECT_BINARY_DIR}/assets)
set(SD_ASSETS_SOURCE ${PROJECT_SOURCE_DIR}/assets)
set(SD_GENERATED_SCENE ${SD_ASSETS_DIR}/scenes/FinalScene.json)

# sd_link_entries(FROM dir TO dir [SKIP name...]): TO holds a link to each entry of FROM but the skipped
# ones; links to what has gone from FROM are removed (the generated scene is no link and stays).
function(sd_link_entries)
  cmake_parse_arguments(L "" "FROM;TO" "SKIP" ${ARGN})
  file(MAKE_DIRECTORY ${L_TO})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${L_FROM} ${L_FROM}/*)
  list(REMOVE_ITEM entries ${L_SKIP})
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${L_TO} ${L_TO}/*)
  foreach(entry ${present})
    if(NOT entry IN_LIST entries AND IS_SYMLINK ${L_TO}/${entry})
      file(REMOVE ${L_TO}/${entry})
    endif()
  endforeach()
  foreach(entry ${entries})
    if(NOT IS_SYMLINK ${L_TO}/${entry})
      file(CREATE_LINK ${L_FROM}/${entry} ${L_TO}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

sd_link_entries(FROM ${SD_ASSETS_SOURCE} TO ${SD_ASSETS_DIR} SKIP scenes levels)
sd_link_entries(FROM ${SD_ASSETS_SOURCE}/scenes TO ${SD_ASSETS_DIR}/scenes SKIP FinalScene.json)

# The gameplay scene is made again whenever a course file, a data file, the set of course pieces or the
# generator changes.
file(GLOB SD_SCENE_INPUTS CONFIGURE_DEPENDS
     ${SD_ASSETS_SOURCE}/levels/*.json ${SD_ASSETS_SOURCE}/data/*.json ${SD_ASSETS_SOURCE}/prefabs/course/*.json
     ${PROJECT_SOURCE_DIR}/tools/gen_final_scene.py ${PROJECT_SOURCE_DIR}/tools/finalscene/*.py
     ${PROJECT_SOURCE_DIR}/tools/scenegen/*.py)
list(FILTER SD_SCENE_INPUTS EXCLUDE REGEX "/test_[^/]*\\.py$")
add_custom_command(OUTPUT ${SD_GENERATED_SCENE}
                   COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_final_scene.py
                           --scene ${SD_GENERATED_SCENE}
                   DEPENDS ${SD_SCENE_INPUTS}
                   COMMENT "Generating the gameplay scene from the course files"
                   VERBATIM)
add_custom_target(sd_assets ALL DEPENDS ${SD_GENERATED_SCENE})
