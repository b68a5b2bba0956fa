# The graphics screen as an SDL2 window, and that window's keyboard.
# Included from platform/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARCDEMO_SDL2 REQUIRED IMPORTED_TARGET sdl2)

add_library(arcdemo_window
  ${CMAKE_CURRENT_LIST_DIR}/draw_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_viewport.cpp)
target_include_directories(arcdemo_window PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
# SDL's headers are public because platform/sdl_keys.h names SDL's key types.
target_link_libraries(arcdemo_window
  PUBLIC PkgConfig::ARCDEMO_SDL2
  PRIVATE arcdemo_warnings)
