# `cmake --install build --prefix DIR` lays out a game that runs from anywhere:
#   DIR/bin/busgame                                  the program
#   DIR/share/busgame/{courses,buses.json,handling.json,fonts}  its data, found beside the program
#   DIR/share/applications/busgame.desktop, DIR/share/icons/hicolor/scalable/apps/busgame.svg,
#   DIR/share/metainfo/busgame.metainfo.xml, DIR/share/man/man6/busgame.6
#   DIR/share/doc/busgame                            licence, notices, the fonts' licences
include(GNUInstallDirs)

install(TARGETS busgame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/busgame
        PATTERN "README.md" EXCLUDE)

# The pages' typefaces, from Debian's fonts-inter and fonts-font-awesome (OFL 1.1, which lets
# them ship with the game), with their licences. Without the packages the game draws ImGui's
# own font and says so.
set(BUSGAME_FONTS
    /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
    /usr/share/fonts/opentype/inter/Inter-ExtraBold.otf
    /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
foreach(font ${BUSGAME_FONTS})
    if(EXISTS ${font})
        install(FILES ${font} DESTINATION ${CMAKE_INSTALL_DATADIR}/busgame/fonts)
    else()
        message(WARNING "${font} is missing, so the installed game goes without it: "
                        "scripts/setup installs its package")
    endif()
endforeach()
foreach(package fonts-inter fonts-font-awesome)
    if(EXISTS /usr/share/doc/${package}/copyright)
        install(FILES /usr/share/doc/${package}/copyright
                DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME ${package}.copyright)
    endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/dist/busgame.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/dist/busgame.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/busgame.6.in ${PROJECT_BINARY_DIR}/dist/busgame.6 @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/dist/busgame.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/busgame.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/dist/busgame.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_BINARY_DIR}/dist/busgame.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
