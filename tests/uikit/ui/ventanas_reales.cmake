# tarvesk_ventanas_reales(PROGRAMA FILTRO): the window tests FILTRO of a test
# program run again on a virtual screen under a real window manager
# (ventanas_reales.sh: Xvfb and openbox), at 100, 125 and 150 %. Their
# pictures land in pantallas/gestor<escala> of the build folder.
find_program(TARVESK_XVFB Xvfb)
find_program(TARVESK_OPENBOX openbox)
function(tarvesk_ventanas_reales programa filtro)
  if(NOT TARVESK_XVFB OR NOT TARVESK_OPENBOX)
    message(STATUS "${programa}: sin Xvfb u openbox, no se prueba con gestor de ventanas")
    return()
  endif()
  foreach(escala IN ITEMS 1 1.25 1.5)
    string(REPLACE "." "" sufijo "${escala}")
    set(nombre "${programa}.gestor_de_ventanas.${sufijo}")
    add_test(NAME ${nombre}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/uikit/ui/ventanas_reales.sh ${escala}
        $<TARGET_FILE:${programa}> --gtest_filter=${filtro})
    set_tests_properties(${nombre} PROPERTIES TIMEOUT 300
      ENVIRONMENT "TARVESK_PANTALLAS=${CMAKE_BINARY_DIR}/pantallas/gestor${sufijo}"
      ENVIRONMENT_MODIFICATION "TARVESK_BANCO_DE_PRUEBAS=set:1")
  endforeach()
endfunction()
