# What the Debian package installs, and `make paquete` (cpack -G DEB):
# the programs in bin, the printer libraries in lib/tarvesk (where the
# programs look beside their bin/), the pristine tables and the Z layouts in
# share/tarvesk, the launcher with its icon, the monitor's systemd unit and
# the man pages. The stand-ins and the simulator of build/banco never go in.
include(GNUInstallDirs)
set(tarvesk_paquete ${CMAKE_SOURCE_DIR}/paquete)
set(tarvesk_generado ${CMAKE_BINARY_DIR}/paquete)

install(TARGETS tarvesk-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tarvesk)
  install(TARGETS tarvesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS DN64 LIBRARY DESTINATION lib/tarvesk)
if(TARGET DN32)
  install(FILES ${CMAKE_BINARY_DIR}/bin/DN32.so DESTINATION lib/tarvesk)
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/origen/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvesk/origen
  FILES_MATCHING PATTERN "*.dbf")
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/tramas/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvesk/tramas
  FILES_MATCHING PATTERN "*.dbf")

install(FILES ${tarvesk_paquete}/tarvesk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tarvesk_paquete}/tarvesk.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(TARVESK_SETPRIV setpriv PATHS /usr/bin /bin)
if(NOT TARVESK_SETPRIV)
  set(TARVESK_SETPRIV /usr/bin/setpriv)
endif()
set(SETPRIV ${TARVESK_SETPRIV})
# The package installs under /usr, whatever the build's own prefix.
set(BINDIR /usr/${CMAKE_INSTALL_BINDIR})
configure_file(${tarvesk_paquete}/tarvesk-vigilar@.service.in
  ${tarvesk_generado}/tarvesk-vigilar@.service @ONLY)
install(FILES ${tarvesk_generado}/tarvesk-vigilar@.service DESTINATION lib/systemd/system)

# Man pages, gzipped as Debian keeps them.
set(VERSION ${PROJECT_VERSION})
foreach(pagina tarvesk tarvesk-cli)
  configure_file(${tarvesk_paquete}/${pagina}.1 ${tarvesk_generado}/${pagina}.1 @ONLY)
  add_custom_command(OUTPUT ${tarvesk_generado}/${pagina}.1.gz
    COMMAND gzip -9nf -k ${tarvesk_generado}/${pagina}.1
    DEPENDS ${tarvesk_generado}/${pagina}.1 VERBATIM)
  list(APPEND tarvesk_paginas ${tarvesk_generado}/${pagina}.1.gz)
endforeach()
add_custom_target(paginas_man ALL DEPENDS ${tarvesk_paginas})
install(FILES ${tarvesk_paginas} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TARVESK")
set(CPACK_PACKAGE_CONTACT "Equipo TARVESK <tarvesk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monitor fiscal: imprime en impresoras fiscales los documentos de un programa de facturación")
set(CPACK_PACKAGE_DESCRIPTION "TARVESK vigila la carpeta donde el programa de facturación deja sus documentos fiscales y los imprime en una impresora fiscal PNP, The Factory o Dornix; lee y exporta las Z. Incluye el programa de escritorio, tarvesk-cli y el servicio tarvesk-vigilar@ para vigilar sin ventana.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "util-linux")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "systemd")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/paquete)
include(CPack)
