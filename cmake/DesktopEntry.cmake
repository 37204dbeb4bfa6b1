# Run by `cmake --install`: writes the desktop entry for the prefix of this install, with
# the absolute path of its command, where install(FILES) would put it.
foreach(dir LIBEXECDIR DATADIR)
  if(NOT IS_ABSOLUTE "${PCXLENS_${dir}}")
    set(PCXLENS_${dir} "${CMAKE_INSTALL_PREFIX}/${PCXLENS_${dir}}")
  endif()
endforeach()
set(PCXLENS_LAUNCHER "${PCXLENS_LIBEXECDIR}/pcxlens/desktop-launch")
set(entry "${PCXLENS_DATADIR}/applications/pcxlens.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${PCXLENS_DESKTOP_IN}" "$ENV{DESTDIR}${entry}" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
