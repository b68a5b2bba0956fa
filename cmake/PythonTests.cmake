# arcdemo_python_tests(PREFIX <prefix> DIR <folder> PYTHON <interpreter>
#                      ENVIRONMENT <list> TIMEOUT <seconds>)
# One CTest entry per unittest method of the folder's test_*.py modules,
# <prefix>.Class.method, so that ctest -j spreads them and a failure names its
# case. The methods are listed when CMake configures (tests/e2e/list_tests.py);
# a change to any module there configures again at the next build.
function(arcdemo_python_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;DIR;PYTHON;TIMEOUT" "ENVIRONMENT")
  file(GLOB modules CONFIGURE_DEPENDS ${arg_DIR}/*.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${modules})
  execute_process(
    COMMAND ${arg_PYTHON} -B ${PROJECT_SOURCE_DIR}/tests/e2e/list_tests.py ${arg_DIR}
    WORKING_DIRECTORY ${arg_DIR}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Cannot list the tests in ${arg_DIR}:\n${errors}")
  endif()
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  foreach(line IN LISTS listing)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 unittest_id)
    add_test(NAME ${arg_PREFIX}.${name}
      COMMAND ${arg_PYTHON} -B -m unittest -v ${unittest_id}
      WORKING_DIRECTORY ${arg_DIR})
    set_tests_properties(${arg_PREFIX}.${name} PROPERTIES
      ENVIRONMENT "${arg_ENVIRONMENT}" TIMEOUT ${arg_TIMEOUT})
  endforeach()
endfunction()
