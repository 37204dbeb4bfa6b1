# What `cmake --install` puts in place, under CMAKE_INSTALL_PREFIX (and DESTDIR) in the
# usual GNU places: the viewer, the picture converter, the manual pages, the desktop entry
# with its command and icon, the thumbnailer, and the AppStream description.
include(GNUInstallDirs)

install(TARGETS pcxlens RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The converter with this build's version in it (from the source tree it reads CMakeLists.txt).
configure_file(${PROJECT_SOURCE_DIR}/tools/pcxlens-convert ${PROJECT_BINARY_DIR}/pcxlens-convert @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/pcxlens-convert DESTINATION ${CMAKE_INSTALL_BINDIR})

# The page's footer names the version of this build.
set(PCX_MAN_PAGE ${PROJECT_BINARY_DIR}/man/pcxlens.1)
add_custom_command(OUTPUT ${PCX_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/pcxlens.1 -DOUT=${PCX_MAN_PAGE}
    -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/ManPageVersion.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/pcxlens.1 ${PROJECT_SOURCE_DIR}/cmake/ManPageVersion.cmake
  COMMENT "Manual page of pcxlens ${PROJECT_VERSION}")
add_custom_target(pcxlens_manpage ALL DEPENDS ${PCX_MAN_PAGE})
# pcxlens-convert.1 is a one-line page that includes pcxlens.1, where both are described.
install(FILES ${PCX_MAN_PAGE} ${PROJECT_SOURCE_DIR}/docs/pcxlens-convert.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry's command keeps the terminal open after a report; it finds the viewer
# relative to its own place, so a staged install (DESTDIR) runs its own viewer.
file(RELATIVE_PATH PCXLENS_LIBEXEC_TO_BIN ${CMAKE_INSTALL_FULL_LIBEXECDIR}/pcxlens
  ${CMAKE_INSTALL_FULL_BINDIR})
configure_file(${PROJECT_SOURCE_DIR}/data/desktop-launch.in ${PROJECT_BINARY_DIR}/desktop-launch
  @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/desktop-launch
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pcxlens)
# The thumbnailer: file managers run it for every PCX file, a 320x200 one at 4:3 as the
# viewer shows it.
install(TARGETS pcxlens-thumbnail RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pcxlens)
# The entries name those commands by their absolute paths, so they are written at install
# time, for the prefix of that install (`--prefix` may differ from the configured one).
install(CODE "
  set(PCXLENS_DESKTOP_IN \"${PROJECT_SOURCE_DIR}/data/pcxlens.desktop.in\")
  set(PCXLENS_THUMBNAILER_IN \"${PROJECT_SOURCE_DIR}/data/pcxlens.thumbnailer.in\")
  set(PCXLENS_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(PCXLENS_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/DesktopEntry.cmake\")")

# The icon: the drawing itself, and the sizes of the hicolor theme rendered from it where
# rsvg-convert is at hand (the package build always has it); desktops take the SVG alone too.
set(PCX_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/pcxlens.svg)
install(FILES ${PCX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(PCX_RSVG_CONVERT rsvg-convert)
if(PCX_RSVG_CONVERT)
  set(PCX_ICON_PNGS)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/pcxlens-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${PCX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PCX_ICON_SVG}
      DEPENDS ${PCX_ICON_SVG}
      COMMENT "Icon of ${size}x${size}")
    list(APPEND PCX_ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME pcxlens.png)
  endforeach()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/icons)
  add_custom_target(pcxlens_icons ALL DEPENDS ${PCX_ICON_PNGS})
else()
  # Said where it matters, at the install: a build to run the viewer needs no icon.
  install(CODE "message(WARNING \"rsvg-convert not found (Debian package librsvg2-bin): the icon is \"
    \"installed as SVG only, without its PNG sizes\")")
endif()

configure_file(${PROJECT_SOURCE_DIR}/data/io.github.pcxlens.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/io.github.pcxlens.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/io.github.pcxlens.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
