# Run by `cmake --install`: writes the desktop entry and the thumbnailer entry for the prefix
# of this install, with the absolute paths of their commands, where install(FILES) would put
# them.
foreach(dir LIBEXECDIR DATADIR)
  if(NOT IS_ABSOLUTE "${PCXLENS_${dir}}")
    set(PCXLENS_${dir} "${CMAKE_INSTALL_PREFIX}/${PCXLENS_${dir}}")
  endif()
endforeach()
set(PCXLENS_LAUNCHER "${PCXLENS_LIBEXECDIR}/pcxlens/desktop-launch")
set(PCXLENS_THUMBNAILER "${PCXLENS_LIBEXECDIR}/pcxlens/pcxlens-thumbnail")
foreach(pair "${PCXLENS_DESKTOP_IN}|applications/pcxlens.desktop"
             "${PCXLENS_THUMBNAILER_IN}|thumbnailers/pcxlens.thumbnailer")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 in)
  list(GET pair 1 place)
  set(entry "${PCXLENS_DATADIR}/${place}")
  message(STATUS "Installing: $ENV{DESTDIR}${entry}")
  configure_file("${in}" "$ENV{DESTDIR}${entry}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
endforeach()
