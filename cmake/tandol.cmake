# Helpers shared by the subsystem folders. Each folder holds a library (every *.cpp except
# main.cpp and *_test.cpp), an optional program (main.cpp) and one test binary (*_test.cpp).

# tandol_library(NAME [GLOB pattern] [EXCLUDE regex] [EXTRA_SOURCES ...] [LINKS ...])
function(tandol_library name)
  cmake_parse_arguments(ARG "" "GLOB;EXCLUDE" "EXTRA_SOURCES;LINKS" ${ARGN})
  if(NOT ARG_GLOB)
    set(ARG_GLOB "*.cpp")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_GLOB})
  list(FILTER srcs EXCLUDE REGEX "(/main\\.cpp|_test\\.cpp)$")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs AND NOT ARG_EXTRA_SOURCES)
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_EXTRA_SOURCES})
  # Includes are rooted at the repository ("unitlib/term.h"); generated headers at the build tree.
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# tandol_program(PROGRAM LIBRARY): builds bin/PROGRAM from main.cpp when the folder has one.
function(tandol_program prog lib)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp AND TARGET ${lib})
    add_executable(${prog} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${prog} PRIVATE ${lib})
  endif()
endfunction()

# tandol_tests(TESTBIN LIBRARY [GLOB pattern] [EXCLUDE regex] [PROGRAMS ...]): one GoogleTest
# binary from every *_test.cpp. Tests find the programs through TANDOL_BIN_DIR and fixtures
# through TANDOL_SOURCE_DIR, and include the shared test support of testing/ (tandol_test.h).
function(tandol_tests testbin lib)
  cmake_parse_arguments(ARG "" "GLOB;EXCLUDE" "" ${ARGN})
  if(NOT ARG_GLOB)
    set(ARG_GLOB "*_test.cpp")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_GLOB})
  if(ARG_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT tests OR NOT TARGET ${lib} OR TANDOL_FUZZ)
    return()
  endif()
  add_executable(${testbin} ${tests})
  target_link_libraries(${testbin} PRIVATE ${lib} tandol_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(${testbin} PRIVATE
    TANDOL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TANDOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TANDOL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${testbin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(p ${ARG_UNPARSED_ARGUMENTS})
    if(TARGET ${p})
      add_dependencies(${testbin} ${p})
    endif()
  endforeach()
  # Listed when the tests run, so that a new case folder needs no rebuild to be seen.
  gtest_discover_tests(${testbin} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
endfunction()

