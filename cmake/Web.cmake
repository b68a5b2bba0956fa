# The build for a web page: the portable libraries compiled to WebAssembly
# by emscripten, beside platform/web/. Included from the top CMakeLists.txt
# when the toolchain is emscripten's. Nothing is downloaded: emscripten's
# ports stay unused and googletest comes from Debian's sources.

# The run ends by an exception that the program's entry catches.
add_compile_options(-fexceptions
  -include ${PROJECT_SOURCE_DIR}/platform/web/library_compat.h)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# emscripten's optimiser, run at link time, needs acorn; Debian keeps it in
# its own Node module folder, which Node does not search by itself.
set(ARCDEMO_NODE_MODULES /usr/share/nodejs CACHE PATH "Node module folder holding acorn")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${ARCDEMO_NODE_MODULES}")
