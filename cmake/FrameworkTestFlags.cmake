# Lighter compiles for the test programs' own code. In a RelWithDebInfo build
# the sources of a test program (GoogleTest cases, their helpers and mains, the
# fuzz replays: a target whose C++ sources all lie in a Tests folder or under
# tools/) compile with FRAMEWORK_TEST_FLAGS after the build type's flags:
# -O1 -g1 takes about half the compiler time of -O2 -g for those sources, and
# line tables still give a failing test's backtrace its files and lines. The
# libraries and programs under test, and the benchmarks (whose code is what
# they time), keep the build type's flags. An empty FRAMEWORK_TEST_FLAGS
# compiles everything alike.
set(FRAMEWORK_TEST_FLAGS "-O1 -g1" CACHE STRING
  "Compile flags of the test programs' own sources in RelWithDebInfo builds (empty: the build type's)")

function(framework_test_flags_target target)
  _framework_test_sources(${target} _sources _tests)
  if(NOT _tests OR NOT _sources OR _sources MATCHES "(^|;)tools/bench/")
    return()
  endif()
  separate_arguments(_flags UNIX_COMMAND "${FRAMEWORK_TEST_FLAGS}")
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${_flags}>")
endfunction()

# Every built target defined under <dir> and its subfolders.
function(framework_test_flags dir)
  if(NOT FRAMEWORK_TEST_FLAGS STREQUAL "")
    framework_each_target(${dir} framework_test_flags_target)
  endif()
endfunction()
