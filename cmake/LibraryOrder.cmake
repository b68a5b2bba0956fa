# The folders in the order of their dependencies: a library may link only
# libraries of its own folder or of folders before it. A library belongs to
# the longest folder of the list that holds its sources, so the rooms inside
# console/ and platform/ are ordered too. Checked when the build is
# configured, so that a link pointing upward stops the build.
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
