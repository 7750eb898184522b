# ccache, when installed, is the compiler launcher, set up so that another
# checkout of the same sources in another folder hits the same cache entries:
#   - ccache is told the checkout's folder (the folder that holds both the
#     sources and the build folder) as its base folder, and so hashes and
#     compiles the paths below it as paths relative to the build folder;
#   - the paths the compiler writes into objects (debug information, __FILE__)
#     are mapped from that folder to "." (ccache then leaves the build
#     folder's own path out of the hash as well).
#   - precompiled headers may be cached (ccache's pch_defines and
#     time_macros sloppiness): their macros come from the headers alone.
# These settings come with the build, whatever ccache's own configuration
# says. A build configured with CCACHE_DISABLE set in the environment (or
# where ccache is not installed) runs the compiler directly, with the same
# compile lines as without ccache. FRAMEWORK_CCACHE tells which.
set(FRAMEWORK_CCACHE FALSE)
find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  return()
endif()
if(DEFINED ENV{CCACHE_DISABLE} AND NOT "$ENV{CCACHE_DISABLE}" MATCHES "^(0|false|FALSE|no|NO)$")
  message(STATUS "ccache: not used (CCACHE_DISABLE is set)")
  return()
endif()
set(FRAMEWORK_CCACHE TRUE)

# The deepest folder that holds both the sources and the build folder.
function(_framework_common_folder first second out)
  set(_common ${first})
  while(NOT _common STREQUAL "/")
    string(FIND "${second}/" "${_common}/" _at)
    if(_at EQUAL 0)
      break()
    endif()
    get_filename_component(_common ${_common} DIRECTORY)
  endwhile()
  set(${out} ${_common} PARENT_SCOPE)
endfunction()

_framework_common_folder(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} FRAMEWORK_CCACHE_BASE)
set(_sloppiness CCACHE_SLOPPINESS=pch_defines,time_macros)
if(FRAMEWORK_CCACHE_BASE STREQUAL "/")
  # Nothing below the root is shared: ccache hashes absolute paths.
  set(_launcher ${CMAKE_COMMAND} -E env ${_sloppiness} ${CCACHE_PROGRAM})
else()
  set(_launcher ${CMAKE_COMMAND} -E env ${_sloppiness}
    CCACHE_BASEDIR=${FRAMEWORK_CCACHE_BASE} ${CCACHE_PROGRAM})
  add_compile_options(-fdebug-prefix-map=${FRAMEWORK_CCACHE_BASE}=.
    -fmacro-prefix-map=${FRAMEWORK_CCACHE_BASE}=.)
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
