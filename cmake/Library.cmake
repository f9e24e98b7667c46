# One library per folder under src/: its sources are every .cpp below it, and
# headers are included by their path from src/ ("engine/core/GameObject.h").
function(brixel_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One test executable per layer, from every .cpp below the folder. Client layers
# share a main that resets the process's static state before each test; the
# server's tests pass STANDALONE and stay free of client code.
#
# ctest labels: the executable's layer ("engine" for engine_tests) and either
# "quick" (in-process) or "process" (starts real binaries). PROCESS marks every
# test of the executable; PROCESS_TESTS takes a gtest filter of the ones that do.
# CHILD_ROLES is a gtest filter of tests that only play a part when another test
# starts the executable again; ctest leaves them out.
function(brixel_tests name)
  cmake_parse_arguments(ARG "STANDALONE;PROCESS" "PROCESS_TESTS;CHILD_ROLES" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_STANDALONE)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  else()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock engine test_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)

  string(REGEX REPLACE "_tests$" "" layer ${name})
  set(children "")
  if(ARG_CHILD_ROLES)
    set(children ":${ARG_CHILD_ROLES}")
  endif()
  if(ARG_PROCESS)
    brixel_discover_tests(${name} "*-${children}" ${layer} process)
  elseif(ARG_PROCESS_TESTS)
    brixel_discover_tests(${name} "-${ARG_PROCESS_TESTS}${children}" ${layer} quick)
    brixel_discover_tests(${name} "${ARG_PROCESS_TESTS}-${children}" ${layer} process)
  else()
    brixel_discover_tests(${name} "*-${children}" ${layer} quick)
  endif()
endfunction()

# Registers the tests of `target` that match the gtest `filter`, labelled with
# the layer and the kind. gtest_discover_tests flattens list-valued properties,
# so both labels are set by a script that ctest reads after the discovered list.
# That list leaves out a few test names with brackets in them: those get the kind
# label alone.
function(brixel_discover_tests target filter layer kind)
  include(GoogleTest)
  string(MAKE_C_IDENTIFIER "${target}_${filter}" list)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}" TEST_LIST ${list}
    PROPERTIES TIMEOUT 120 LABELS ${kind})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake)
  file(WRITE ${script} "foreach(test IN LISTS ${list})
  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${layer};${kind}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
