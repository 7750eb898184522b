# framework_test_paths(<target> <NAME> <path> [<NAME> <path>]...)
# Gives <target>'s sources the macro <NAME> for each absolute <path> (a file or
# folder of the checkout or of the build, or $<TARGET_FILE:...>): an expression
# of type const char* that is the absolute path at run time. The compile line
# holds only the path relative to the build folder, so that it is the same in
# every checkout and the compiler cache serves a second checkout in another
# folder (tools/testing/TestPaths.h makes the path absolute). Being no string
# literal, the macro joins other text at run time, not by concatenation.
function(framework_test_paths target)
  set(_pairs ${ARGN})
  list(LENGTH _pairs _count)
  math(EXPR _odd "${_count} % 2")
  if(_count EQUAL 0 OR _odd)
    message(FATAL_ERROR "framework_test_paths(${target}): NAME and path pairs expected")
  endif()
  while(_pairs)
    list(POP_FRONT _pairs _name _path)
    if(_path MATCHES "\\$<")
      set(_relative "$<PATH:RELATIVE_PATH,${_path},${CMAKE_BINARY_DIR}>")
    else()
      file(RELATIVE_PATH _relative ${CMAKE_BINARY_DIR} ${_path})
    endif()
    target_compile_definitions(${target} PRIVATE "${_name}=FrameworkTestPaths::Resolve(\"${_relative}\")")
  endwhile()
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tools/testing/TestPaths.h")
endfunction()
