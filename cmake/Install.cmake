# What `cmake --install` puts in place: the viewer, the picture converter, the manual page
# and the desktop entry, under CMAKE_INSTALL_PREFIX (and DESTDIR) in the usual GNU places.
include(GNUInstallDirs)

install(TARGETS pcxlens RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/pcxlens-convert DESTINATION ${CMAKE_INSTALL_BINDIR})
# pcxlens-convert.1 is a one-line page that includes pcxlens.1, where both are described.
install(FILES ${PROJECT_SOURCE_DIR}/docs/pcxlens.1 ${PROJECT_SOURCE_DIR}/docs/pcxlens-convert.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/pcxlens.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
