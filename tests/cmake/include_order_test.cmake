# cmake -DORDER=<cmake/LibraryOrder.cmake> -DSCRATCH=<folder> -P include_order_test.cmake
# Configures small scratch trees with the include check of the library
# order: an include of a later folder's header must stop the configure with
# a message naming both files; includes of the own folder and of earlier
# ones must pass.

function(configure_scratch name out_result out_output)
  set(root ${SCRATCH}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(${name} NONE)\ninclude(${ORDER})\narcdemo_check_include_order()\n")
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 3 ${last} 2)
    math(EXPR text_index "${index} + 1")
    file(WRITE ${root}/${ARGV${index}} "${ARGV${text_index}}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${root}/build
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  # CMake wraps its error messages: one line, single spaces.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(scene_header "#pragma once\n")
set(window_header "#pragma once\n")

# A graphics header that includes a scene header.
configure_scratch(header_upward result output
  graphics/screen.h "#pragma once\n#include <vector>\n#include \"scene/scene.h\"\n"
  scene/scene.h "${scene_header}")
if(result EQUAL 0 OR NOT output MATCHES "graphics/screen.h \\(graphics/\\) includes scene/scene.h")
  message(FATAL_ERROR "a graphics header including a scene header passed the configure:\n${output}")
endif()

# A source of an earlier platform room that includes the window's header,
# with spaces in its directive.
configure_scratch(source_upward result output
  platform/in_memory/memory_host.cpp "#include \"console/host.h\"\n#  include   \"platform/window/sdl_window.h\"\n"
  console/host.h "#pragma once\n"
  platform/window/sdl_window.h "${window_header}")
if(result EQUAL 0 OR NOT output MATCHES
   "platform/in_memory/memory_host.cpp \\(platform/in_memory/\\) includes platform/window/sdl_window.h")
  message(FATAL_ERROR "an in-memory source including a window header passed the configure:\n${output}")
endif()

# Includes of the own folder, of earlier ones, of the system and of a file
# outside the list.
configure_scratch(downward result output
  scene/scene.cpp "#include \"scene/scene.h\"\n#include \"graphics/screen.h\"\n#include <cstdio>\n#include \"generated.h\"\n"
  scene/scene.h "${scene_header}"
  graphics/screen.h "#pragma once\n#include \"numeric/numbers.h\"\n"
  numeric/numbers.h "#pragma once\n")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "includes that keep the order stopped the configure:\n${output}")
endif()
