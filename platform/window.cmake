# The graphics screen as an SDL2 window, and that window's keyboard.
# Included from platform/CMakeLists.txt.
add_library(arcdemo_window
  ${CMAKE_CURRENT_LIST_DIR}/draw_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_viewport.cpp)
target_include_directories(arcdemo_window PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(arcdemo_window PRIVATE arcdemo_warnings)
