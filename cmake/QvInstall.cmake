# qv_install_program(<target> <name>)
# Lays a program out as a Linux desktop expects it under the install prefix:
# the executable in bin/, a desktop entry in share/applications/<name>.desktop
# and its icon in share/icons/hicolor/scalable/apps/<name>.svg (both from
# resources/desktop/). Quorvane and Stowmere then stand side by side in bin/,
# where each looks for the other first. The entry's Exec path is written at
# install time, so that `cmake --install build --prefix <folder>` names the
# folder actually installed to.
include(GNUInstallDirs)

function(qv_install_program target name)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(_template ${PROJECT_SOURCE_DIR}/resources/desktop/${name}.desktop.in)
  set(_entry ${CMAKE_CURRENT_BINARY_DIR}/${name}.desktop)
  install(CODE "
    set(QV_INSTALL_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${_template}\" \"${_entry}\" @ONLY)
  ")
  install(FILES ${_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${name}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
