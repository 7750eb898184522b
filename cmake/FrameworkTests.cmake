# framework_add_tests(<name> FOLDER <dir> LABEL <label> LIBS <libs...>)
# One GoogleTest executable per library folder, built from <dir>/*.cpp, each
# test discovered as its own ctest entry so every test runs in a fresh process
# with a fresh sandbox.
# Nothing is made where GoogleTest is missing (FRAMEWORK_WITH_TESTS off).
function(framework_add_tests name)
  if(NOT FRAMEWORK_WITH_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "FOLDER;LABEL" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${T_FOLDER}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} FrameworkTestMain GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
endfunction()

# framework_add_test_program(<name> SOURCES <files...> LABEL <label> TIMEOUT <seconds>
#                            LIBS <libs...>)
# A GoogleTest program of its own beside the folder's tests: one that replaces
# the global operator new and delete, or one that runs long. Nothing is made
# where GoogleTest is missing.
function(framework_add_test_program name)
  if(NOT FRAMEWORK_WITH_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} FrameworkTestMain GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
endfunction()
