# Run by `cmake --install`: writes the desktop entry and the thumbnailer entry for the prefix
# of this install, with the absolute paths of their commands, where install(FILES) would put
# them, and updates that prefix's desktop database.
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

# Desktops (GIO, xdg-mime) find the applications of a type, and the default one, in each data
# folder's mimeinfo.cache: without one beside the entry, a later folder's cache names another
# program first, or GIO offers none. A staged install leaves it to the system it is staged
# for: a package must not ship the cache, the trigger of desktop-file-utils writes it.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_desktop_database update-desktop-database NO_CACHE)
  if(update_desktop_database)
    message(STATUS "Updating: ${PCXLENS_DATADIR}/applications/mimeinfo.cache")
    execute_process(COMMAND "${update_desktop_database}" -q "${PCXLENS_DATADIR}/applications"
      RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(WARNING "update-desktop-database failed (${rc}): ${err}")
    endif()
  else()
    message(WARNING "update-desktop-database not found (Debian package desktop-file-utils): "
      "desktops do not offer pcxlens for PCX files until it runs on ${PCXLENS_DATADIR}/applications")
  endif()
endif()
