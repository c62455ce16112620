# The release tree: `make install DESTDIR=...` (or `cmake --install build --prefix DIR`) lays
# out everything Setup copies from the directory it was started in:
#
#   Kolvane KvBuilder KvProfile KvViewer KvTrainer Setup kvmine   the programs built
#   license.txt                                                   shown by Setup before it installs
#   data/demo.{dat,mdf,ydf,bvf}                                   the demonstration data
#   help/                                                         the help pages
#   desktop/                                                      .desktop templates, MIME package, icons
#
# It is a tree to install from, not the installed suite, so by default it goes to a place of
# its own rather than among the system's programs.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/opt/kolvane-release" CACHE PATH "Where the release tree goes" FORCE)
endif()

foreach(_program Kolvane KvBuilder KvProfile KvViewer KvTrainer Setup kvmine)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION .)
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/license.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/demo.dat ${PROJECT_SOURCE_DIR}/data/demo.mdf
              ${PROJECT_SOURCE_DIR}/data/demo.ydf
              ${PROJECT_SOURCE_DIR}/data/demo.bvf
        DESTINATION data)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION help)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/kolvane.desktop
              ${PROJECT_SOURCE_DIR}/desktop/kvprofile.desktop
              ${PROJECT_SOURCE_DIR}/desktop/kvviewer.desktop
              ${PROJECT_SOURCE_DIR}/desktop/kolvane-mime.xml
              ${PROJECT_SOURCE_DIR}/desktop/kolvane.svg
              ${PROJECT_SOURCE_DIR}/desktop/kvbuilder.svg
              ${PROJECT_SOURCE_DIR}/desktop/kvprofile.svg
              ${PROJECT_SOURCE_DIR}/desktop/kvviewer.svg
              ${PROJECT_SOURCE_DIR}/desktop/kvtrainer.svg
              ${PROJECT_SOURCE_DIR}/desktop/setup.svg
        DESTINATION desktop)
