# DN64.DLL or DN32.DLL (by the tool chain's pointer size) from the same
# sources as the Linux libraries, with the Windows transports. The exports
# are the names of exports.txt, undecorated (a .def file); the C++ and GCC
# run-times are linked in, so the DLL needs nothing but system DLLs. The
# test host (dn_anfitrion.exe) is built beside it with the same tool chain.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(dn_nombre DN64)
else()
  set(dn_nombre DN32)
endif()

file(GLOB dn_fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(FILTER dn_fuentes EXCLUDE REGEX "_linux\\.cpp$")

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt dn_exportes)
list(JOIN dn_exportes "\n  " dn_lista)
set(dn_def ${CMAKE_CURRENT_BINARY_DIR}/${dn_nombre}.def)
file(WRITE ${dn_def} "LIBRARY ${dn_nombre}.DLL\nEXPORTS\n  ${dn_lista}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS exports.txt)

set(dn_estatico -static -static-libgcc -static-libstdc++)

add_library(${dn_nombre} SHARED ${dn_fuentes} ${dn_def})
set_target_properties(${dn_nombre} PROPERTIES PREFIX "" OUTPUT_NAME ${dn_nombre} SUFFIX ".DLL"
  IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
target_compile_definitions(${dn_nombre} PRIVATE DN_CONSTRUYENDO WIN32_LEAN_AND_MEAN
  __USE_MINGW_ANSI_STDIO=1)
target_compile_options(${dn_nombre} PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
target_link_options(${dn_nombre} PRIVATE ${dn_estatico} -Wl,--no-undefined)
target_link_libraries(${dn_nombre} PRIVATE ws2_32)

add_executable(dn_anfitrion ${CMAKE_CURRENT_SOURCE_DIR}/../tests/driver/anfitrion.cpp)
target_include_directories(dn_anfitrion PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_compile_options(dn_anfitrion PRIVATE -Wall -Wextra)
target_link_options(dn_anfitrion PRIVATE ${dn_estatico})
target_link_libraries(dn_anfitrion PRIVATE ws2_32)
