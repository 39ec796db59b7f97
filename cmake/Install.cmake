# cmake --install [--prefix DIR]: the program in bin/, its assets in share/stuntdrive/assets/ (the same
# files as the build's assets folder, links followed: the committed folders and scenes, the generated
# gameplay scene and the fonts), the desktop entry and its icon where desktops look for them. The
# installed program finds its assets from its own folder (SD_INSTALLED_ASSETS in app/), so it runs
# without the source or the build tree, from whatever prefix it was put under.
set(SD_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/stuntdrive/assets)

install(TARGETS stuntdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB sd_asset_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${SD_ASSETS_SOURCE} ${SD_ASSETS_SOURCE}/*)
list(REMOVE_ITEM sd_asset_entries ${SD_ASSETS_NOT_LINKED})
foreach(entry ${sd_asset_entries})
  if(IS_DIRECTORY ${SD_ASSETS_SOURCE}/${entry})
    install(DIRECTORY ${SD_ASSETS_SOURCE}/${entry} DESTINATION ${SD_INSTALL_ASSETS})
  else()
    install(FILES ${SD_ASSETS_SOURCE}/${entry} DESTINATION ${SD_INSTALL_ASSETS})
  endif()
endforeach()
file(GLOB sd_committed_scenes CONFIGURE_DEPENDS ${SD_ASSETS_SOURCE}/scenes/*.json)
install(FILES ${sd_committed_scenes} ${SD_GENERATED_SCENE} DESTINATION ${SD_INSTALL_ASSETS}/scenes)
install(FILES ${SD_FONT_OUTPUTS} DESTINATION ${SD_INSTALL_ASSETS}/fonts)

install(FILES ${SD_ASSETS_SOURCE}/desktop/stuntdrive.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SD_ASSETS_SOURCE}/desktop/stuntdrive.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
