# Off by default: on a machine short of memory, loading a precompiled header
# of 100-200 MB into every compile cost more system time than it saved
# parsing (a batch of Qt tests: 112 CPU seconds with it, 86 without).
#
# Precompiled headers: the heavy headers that most sources of a target read
# (GoogleTest, Qt, the standard library's common ones) are parsed once per
# target instead of once per source or batch.
#   - a test program (all its own C++ sources in a Tests folder or under
#     tools/, linking GoogleTest itself) precompiles cmake/pch/TestHeaders.h;
#   - a Qt library (AUTOMOC on) precompiles cmake/pch/QtHeaders.h, unless
#     ccache is the compiler launcher (FRAMEWORK_CCACHE): a precompiled
#     header names the checkout's folder, and so would keep the library's
#     objects out of the cache entries another checkout can use.
# Each header takes a Qt module's headers only when the target uses that module
# (Qt's QT_<MODULE>_LIB definitions). A target with fewer than
# FRAMEWORK_PRECOMPILE_MIN C++ sources gains nothing and is left as it is, as
# is every target when the FRAMEWORK_PRECOMPILE option is OFF or its own
# FRAMEWORK_PRECOMPILE property is OFF.
#
# A precompiled header is read before the source's own first line, so a source
# that defines a macro before an #include (the macro may configure the
# headers) is compiled without it. The precompiled headers name nothing of the
# project; the sources keep their own #include lines, so each still compiles
# as it stands.
set(FRAMEWORK_PRECOMPILE_MIN 4 CACHE STRING
  "Least number of C++ sources of a target that gets precompiled headers")
set(_framework_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)

function(framework_precompile_target target)
  get_target_property(_type ${target} TYPE)
  get_target_property(_wanted ${target} FRAMEWORK_PRECOMPILE)
  if(DEFINED _wanted AND NOT _wanted MATCHES "NOTFOUND$" AND NOT _wanted)
    return()
  endif()
  _framework_test_sources(${target} _sources _tests)
  list(LENGTH _sources _count)
  if(_count LESS FRAMEWORK_PRECOMPILE_MIN)
    return()
  endif()
  get_target_property(_libraries ${target} LINK_LIBRARIES)
  get_target_property(_automoc ${target} AUTOMOC)
  if(_tests AND "GTest::gtest" IN_LIST _libraries)
    set(_header ${_framework_pch_dir}/TestHeaders.h)
  elseif(_automoc AND NOT _type STREQUAL "EXECUTABLE" AND NOT FRAMEWORK_CCACHE)
    set(_header ${_framework_pch_dir}/QtHeaders.h)
  else()
    return()
  endif()
  foreach(_name IN LISTS _sources)
    set(_source ${CMAKE_SOURCE_DIR}/${_name})
    _framework_defines_before_include(${_source} _configures)
    if(_configures)
      set_source_files_properties(${_source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${_header}>)
endfunction()

# Every built target defined under <dir> and its subfolders.
function(framework_precompile_headers dir)
  if(FRAMEWORK_PRECOMPILE)
    framework_each_target(${dir} framework_precompile_target)
  endif()
endfunction()
