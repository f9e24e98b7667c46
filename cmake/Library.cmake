# One library per folder under src/: its sources are every .cpp below it but those
# of the subfolders named after EXCLUDE (libraries of their own), and headers are
# included by their path from src/ ("engine/core/GameObject.h").
function(brixel_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_property(GLOBAL APPEND PROPERTY BRIXEL_LIBRARIES ${name})
endfunction()

# Component types register themselves from their own .cpp files, which nothing
# else may reference when only scene files name the type. So every executable
# loads the whole of each layer library it links, once, ahead of the usual
# link line (whose later mentions of the library then add nothing). Called
# once, after every target exists.
function(brixel_link_libraries_whole)
  get_property(libraries GLOBAL PROPERTY BRIXEL_LIBRARIES)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        _brixel_layers_linked_by(${target} "${libraries}" linked)
        foreach(library IN LISTS linked)
          # One option per library: identical options are merged into one.
          target_link_options(${target} PRIVATE
            "LINKER:--whole-archive,$<TARGET_FILE:${library}>,--no-whole-archive")
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()

# The layer libraries that `target` links, directly or through other targets.
function(_brixel_layers_linked_by target libraries out)
  set(found "")
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(dependencies ${current} LINK_LIBRARIES)
    if(NOT dependencies)
      continue()
    endif()
    foreach(dependency IN LISTS dependencies)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dependency "${dependency}")
      if(TARGET ${dependency} AND NOT dependency IN_LIST seen)
        list(APPEND seen ${dependency})
        get_target_property(imported ${dependency} IMPORTED)
        if(NOT imported)
          list(APPEND pending ${dependency})
          if(dependency IN_LIST libraries)
            list(APPEND found ${dependency})
          endif()
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One test executable per layer, from every .cpp below the folder. Client layers
# share a main that resets the process's static state before each test; the
# server's tests pass STANDALONE and stay free of client code.
#
# ctest labels: the executable's layer ("engine" for engine_tests) and either
# "quick" (in-process) or "process" (starts real binaries). PROCESS marks every
# test of the executable; PROCESS_TESTS takes a gtest filter of the ones that do.
# CHILD_ROLES is a gtest filter of tests that only play a part when another test
# starts the executable again; ctest leaves them out. TEST_PROPERTIES is text
# added to every test's set_tests_properties (fixtures, environment).
function(brixel_tests name)
  cmake_parse_arguments(ARG "STANDALONE;PROCESS" "PROCESS_TESTS;CHILD_ROLES;TEST_PROPERTIES" ""
    ${ARGN})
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
  set(extra PROPERTIES "${ARG_TEST_PROPERTIES}")
  if(ARG_PROCESS)
    brixel_discover_tests(${name} "*-${children}" ${layer} process ${extra})
  elseif(ARG_PROCESS_TESTS)
    brixel_discover_tests(${name} "-${ARG_PROCESS_TESTS}${children}" ${layer} quick ${extra})
    brixel_discover_tests(${name} "${ARG_PROCESS_TESTS}-${children}" ${layer} process ${extra})
  else()
    brixel_discover_tests(${name} "*-${children}" ${layer} quick ${extra})
  endif()
endfunction()

# Registers the tests of `target` that match the gtest `filter`, labelled with
# the layer and the kind. gtest_discover_tests flattens list-valued properties,
# so both labels are set by a script that ctest reads after the discovered list.
# That list leaves out a few test names with brackets in them: those get the kind
# label alone. PREFIX goes before each test's name (to register tests twice);
# PROPERTIES is text added to the script's set_tests_properties.
function(brixel_discover_tests target filter layer kind)
  cmake_parse_arguments(ARG "" "PREFIX;PROPERTIES" "" ${ARGN})
  if(ARG_PREFIX AND BRIXEL_SKIP_REPEATED_TESTS)
    return()  # cmake/SanitizerScope.cmake says why
  endif()
  include(GoogleTest)
  string(MAKE_C_IDENTIFIER "${ARG_PREFIX}${target}_${filter}" list)
  # Parameterised tests are named by their parameter names; the printed values (byte dumps
  # with heap addresses for structs) would change the names from build to build.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}" TEST_LIST ${list}
    TEST_PREFIX "${ARG_PREFIX}" NO_PRETTY_VALUES PROPERTIES TIMEOUT 120 LABELS ${kind})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake)
  file(WRITE ${script} "foreach(test IN LISTS ${list})
  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${layer};${kind}\" ${ARG_PROPERTIES})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The folder of the throwaway PostgreSQL cluster that the tests of this build share
# (the ctest fixture "postgres", started and stopped by tests/server), in /tmp so that
# the postgres user can reach it.
function(brixel_postgres_test_folder out)
  string(MD5 build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_hash}" 0 12 build_hash)
  set(${out} "/tmp/brixel-pg-${build_hash}" PARENT_SCOPE)
endfunction()
