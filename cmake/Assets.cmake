# The assets folder the program runs from, put together in the build tree: SD_ASSETS_DIR holds a link to
# each committed folder of assets/ (templates, vehicles, pictures, data, animators), a scenes/ folder with
# links to the committed scenes, the gameplay scene that tools/gen_final_scene.py writes from the course
# files, and fonts/ with the DejaVu faces copied from Debian's fonts-dejavu-core and their licence (the
# sd_assets target). The program looks here by default and every test passes it as --assets. Course
# files are the generator's input, not the program's, so they stay out, and so do the desktop entry and
# icon, which are installed beside the program. SD_ASSETS_ZIP is the same folder as one zip archive, the
# way a package holds it (the sd_assets_zip target).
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

# What of assets/ the program does not run from as it is: the scenes (linked one by one beside the
# generated one), the course files and the desktop entry.
set(SD_ASSETS_NOT_LINKED scenes levels desktop)
sd_link_entries(FROM ${SD_ASSETS_SOURCE} TO ${SD_ASSETS_DIR} SKIP ${SD_ASSETS_NOT_LINKED})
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

# The fonts every text is drawn with ship in the assets, so no text depends on the system's fonts. They
# are Debian's copies (the Bitstream Vera licence lets them be copied and shipped with a program), taken
# at build time with the package's copyright file beside them.
set(SD_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf)
set(SD_FONTS "")
foreach(font ${SD_FONT_FILES})
  string(MAKE_C_IDENTIFIER ${font} var)
  find_file(SD_FONT_${var} ${font} PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED
            DOC "the font from Debian's fonts-dejavu-core")
  list(APPEND SD_FONTS ${SD_FONT_${var}})
endforeach()
find_file(SD_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH REQUIRED
          DOC "the licence of fonts-dejavu-core")
set(SD_FONT_OUTPUTS "")
foreach(font ${SD_FONTS} ${SD_FONT_LICENCE})
  get_filename_component(name ${font} NAME)
  if(font STREQUAL SD_FONT_LICENCE)
    set(name LICENSE)
  endif()
  add_custom_command(OUTPUT ${SD_ASSETS_DIR}/fonts/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${font} ${SD_ASSETS_DIR}/fonts/${name}
                     DEPENDS ${font} VERBATIM)
  list(APPEND SD_FONT_OUTPUTS ${SD_ASSETS_DIR}/fonts/${name})
endforeach()

add_custom_target(sd_assets ALL DEPENDS ${SD_GENERATED_SCENE} ${SD_FONT_OUTPUTS})

# The whole assets folder as one zip archive (links followed), made again whenever any file in it changes:
# `stuntdrive --assets build/<preset>/game.zip` plays the game from it.
set(SD_ASSETS_ZIP ${PROJECT_BINARY_DIR}/game.zip)
file(GLOB_RECURSE SD_ASSET_FILES CONFIGURE_DEPENDS ${SD_ASSETS_SOURCE}/*)
list(FILTER SD_ASSET_FILES EXCLUDE REGEX "^${SD_ASSETS_SOURCE}/(levels|desktop)/")
add_custom_command(OUTPUT ${SD_ASSETS_ZIP}
                   COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/pack_assets.py
                           ${SD_ASSETS_DIR} ${SD_ASSETS_ZIP}
                   DEPENDS ${SD_ASSET_FILES} ${SD_GENERATED_SCENE} ${SD_FONT_OUTPUTS}
                           ${PROJECT_SOURCE_DIR}/tools/pack_assets.py
                   COMMENT "Packing the assets into game.zip"
                   VERBATIM)
add_custom_target(sd_assets_zip ALL DEPENDS ${SD_ASSETS_ZIP})
