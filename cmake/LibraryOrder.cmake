# The folders in the order of their dependencies: a library may link only
# libraries of its own folder or of folders before it. A library belongs to
# the longest folder of the list that holds its sources, so the rooms inside
# console/ and platform/ are ordered too. Checked when the build is
# configured, so that a link pointing upward stops the build; the sources'
# includes likewise (arcdemo_check_include_order), since a header-only piece
# needs no link to be used. A file outside every folder of the list (such as
# a forwarding header left at platform/'s top) ranks nowhere and is not
# checked.
set(arcdemo_folder_order
  numeric
  graphics
  console
  console/pc_keyboard
  scene
  run
  platform/in_memory
  platform/presentation
  platform/web
  platform/picture
  platform/posix
  platform/window
  app)

function(arcdemo_folder_rank target out_rank out_folder)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
  arcdemo_path_rank("${relative}" rank folder)
  set(${out_rank} ${rank} PARENT_SCOPE)
  set(${out_folder} ${folder} PARENT_SCOPE)
endfunction()

# The rank of a folder given relative to the top, -1 outside the list.
function(arcdemo_path_rank relative out_rank out_folder)
  set(best_rank -1)
  set(best_folder "")
  set(best_length -1)
  set(rank 0)
  foreach(folder IN LISTS arcdemo_folder_order)
    string(LENGTH "${folder}" length)
    if((relative STREQUAL folder OR relative MATCHES "^${folder}/") AND length GREATER best_length)
      set(best_rank ${rank})
      set(best_folder ${folder})
      set(best_length ${length})
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_rank} ${best_rank} PARENT_SCOPE)
  set(${out_folder} ${best_folder} PARENT_SCOPE)
endfunction()

function(arcdemo_check_library_order)
  foreach(folder IN LISTS arcdemo_folder_order)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${folder}/ is in the library order but has no CMakeLists.txt")
    endif()
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      arcdemo_folder_rank(${target} rank own_folder)
      get_target_property(type ${target} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
      foreach(linked IN LISTS links interface_links)
        if(TARGET "${linked}" AND linked MATCHES "^arcdemo_" AND NOT linked STREQUAL "arcdemo_warnings")
          arcdemo_folder_rank(${linked} linked_rank linked_folder)
          if(linked_rank GREATER rank)
            message(FATAL_ERROR "${target} (${own_folder}/) links ${linked}, a library of a later folder (${linked_folder}/)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Every header and source of the listed folders may include, by a quoted
# path from the top, only headers of its own folder or of folders before it.
function(arcdemo_check_include_order)
  set(sources "")
  foreach(folder IN LISTS arcdemo_folder_order)
    file(GLOB_RECURSE found RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
  foreach(source IN LISTS sources)
    get_filename_component(source_folder "${source}" DIRECTORY)
    arcdemo_path_rank("${source_folder}" rank own_folder)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${source} lines REGEX "${include_pattern}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${include_pattern}" matched "${line}")
      set(included "${CMAKE_MATCH_1}")
      get_filename_component(included_folder "${included}" DIRECTORY)
      arcdemo_path_rank("${included_folder}" included_rank included_room)
      if(included_rank GREATER rank)
        message(FATAL_ERROR "${source} (${own_folder}/) includes ${included}, a header of a later folder (${included_room}/)")
      endif()
    endforeach()
  endforeach()
endfunction()
