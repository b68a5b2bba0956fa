# The graphics screen as an SDL2 window, and that window's keyboard.
# Included from platform/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARCDEMO_SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Xlib itself, for noticing a lost X server (SDL opens the same library).
pkg_check_modules(ARCDEMO_X11 REQUIRED IMPORTED_TARGET x11)

add_library(arcdemo_window
  ${CMAKE_CURRENT_LIST_DIR}/draw_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_viewport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_connection.cpp)
target_include_directories(arcdemo_window PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
# SDL's headers are public because platform/sdl_keys.h names SDL's key types;
# platform/sdl_window.h itself includes no SDL header.
target_link_libraries(arcdemo_window
  PUBLIC PkgConfig::ARCDEMO_SDL2 arcdemo_pc_keys
  PRIVATE PkgConfig::ARCDEMO_X11 arcdemo_warnings)
