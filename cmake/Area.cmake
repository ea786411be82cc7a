# tarvesk_area(NAME DEPS...): a core library made of every .cpp directly in
# the calling folder (ui/ excluded), linked to the libraries it depends on.
function(tarvesk_area nombre)
  file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(fuentes)
    add_library(${nombre} STATIC ${fuentes})
    target_link_libraries(${nombre} PUBLIC ${ARGN})
  else()
    add_library(${nombre} INTERFACE)
    target_link_libraries(${nombre} INTERFACE ${ARGN})
  endif()
endfunction()

# tarvesk_pruebas(NAME LIBS...): one test program of every *_prueba.cpp in the
# calling folder, registered with CTest.
function(tarvesk_pruebas nombre)
  file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_prueba.cpp)
  if(NOT fuentes)
    return()
  endif()
  add_executable(${nombre} ${fuentes})
  target_link_libraries(${nombre} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${nombre} PRIVATE
    TARVESK_FUENTES="${CMAKE_SOURCE_DIR}" TARVESK_BIN="${CMAKE_BINARY_DIR}/bin"
    TARVESK_BANCO="${CMAKE_BINARY_DIR}/banco")
  # The tests run on a test bench: the stand-ins may stand for printers.
  gtest_discover_tests(${nombre} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
    ENVIRONMENT TARVESK_BANCO_DE_PRUEBAS=1)
endfunction()

# tarvesk_pruebas_ui(NAME MAIN [FUENTES files...] LIBS libs...): window tests
# (every *_prueba.cpp of the calling folder unless FUENTES names them) with
# MAIN, the file that makes the application object, driven by object name on
# the offscreen platform.
function(tarvesk_pruebas_ui nombre principal)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FUENTES;LIBS")
  find_package(Qt6 REQUIRED COMPONENTS Test)
  if(arg_FUENTES)
    list(TRANSFORM arg_FUENTES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE fuentes)
  else()
    file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_prueba.cpp)
  endif()
  add_executable(${nombre} ${fuentes} ${principal})
  target_link_libraries(${nombre} PRIVATE ${arg_LIBS} Qt6::Test GTest::gtest)
  target_compile_definitions(${nombre} PRIVATE
    TARVESK_FUENTES="${CMAKE_SOURCE_DIR}" TARVESK_BIN="${CMAKE_BINARY_DIR}/bin"
    TARVESK_BANCO="${CMAKE_BINARY_DIR}/banco")
  gtest_discover_tests(${nombre} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "TARVESK_BANCO_DE_PRUEBAS=set:1")
endfunction()
