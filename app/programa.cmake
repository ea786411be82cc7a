# The desktop program `tarvesk`: the windows of start-up, login, the main
# window and the printing form over the core, and the forms its menu opens.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
file(GLOB escritorio_fuentes CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/startup/ui/*.cpp ${CMAKE_CURRENT_LIST_DIR}/startup/ui/*.h
  ${CMAKE_CURRENT_LIST_DIR}/monitor/ui/*.cpp ${CMAKE_CURRENT_LIST_DIR}/monitor/ui/*.h
  ${CMAKE_CURRENT_LIST_DIR}/printing/ui/*.cpp ${CMAKE_CURRENT_LIST_DIR}/printing/ui/*.h)
add_library(tarvesk_escritorio_ui STATIC ${escritorio_fuentes})
set_target_properties(tarvesk_escritorio_ui PROPERTIES AUTOMOC ON)
target_link_libraries(tarvesk_escritorio_ui PUBLIC tarvesk_startup tarvesk_monitor tarvesk_uikit_ui
  Qt6::Widgets)

add_executable(tarvesk ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tarvesk PRIVATE tarvesk_escritorio_ui tarvesk_opciones tarvesk_zreports_ui
  tarvesk_config_ui)
