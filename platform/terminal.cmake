# The terminal side of the host: terminal keys through terminfo, the
# terminal's key mode, signals, standard input and output. Included from
# platform/CMakeLists.txt.

pkg_check_modules(ARCDEMO_TINFO IMPORTED_TARGET tinfo)
if(ARCDEMO_TINFO_FOUND)
  set(arcdemo_tinfo_library PkgConfig::ARCDEMO_TINFO)
else()
  # Older ncurses builds ship terminfo inside libncurses and no tinfo.pc.
  find_library(ARCDEMO_TINFO_LIBRARY NAMES tinfo ncurses REQUIRED)
  set(arcdemo_tinfo_library ${ARCDEMO_TINFO_LIBRARY})
endif()

add_library(arcdemo_terminal
  ${CMAKE_CURRENT_LIST_DIR}/posix_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standard_descriptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminfo_keys.cpp)
target_include_directories(arcdemo_terminal PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(arcdemo_terminal PUBLIC arcdemo_console arcdemo_pc_keys
  PRIVATE arcdemo_warnings ${arcdemo_tinfo_library})
