# Batched compiles of the test programs: the C++ sources of a test program are
# compiled a few at a time as one translation unit each, so the headers they
# share (GoogleTest, Qt, the stand-in's windows.h, the framework's) are read
# once per batch and the templates and inline functions they instantiate are
# compiled once per batch. A target is a test program when all its own C++
# sources lie in a Tests folder or under tools/ (test mains and helpers,
# benchmarks, fuzz replays). The libraries the product is made of are compiled
# a file at a time, as before.
#
# A source joins a batch by the hash of its path: a batch's sources are the
# target's sources whose hash has the same low bits. The number of batches is
# the power of two at or above (sources / FRAMEWORK_UNITY_BATCH); when it
# doubles, every batch splits in two. So adding a source puts it beside sources
# that were already together and never brings together two that were apart: a
# clash of file-local names can only involve the added source, and shows as a
# compile error naming it. Give such a helper a name of the file's own, or put
# the source in FRAMEWORK_UNITY_ALONE below.
#
# Compiled alone (left out of batches):
#   - a source in FRAMEWORK_UNITY_ALONE (paths below the top folder), or with
#     SKIP_UNITY_BUILD_INCLUSION set in its folder;
#   - a source with compile definitions, options or include folders of its own
#     (CMake's rule);
#   - a source that defines a macro before an #include: the macro configures
#     the headers, which an earlier source of its batch may have read already;
#   - every source of a target whose FRAMEWORK_UNITY property is OFF, and of
#     every target when the FRAMEWORK_UNITY option is OFF.

# Sources whose file-local names clash with a batch mate's.
set(FRAMEWORK_UNITY_ALONE
  BasicQtGui/Tests/GBQMessageBoxTest.cpp
  BasicQtGui/Tests/SearchWidgetBaseTest.cpp
  CSPluginUILayer/Tests/GVPTSupportLayerTest.cpp
  FrameworkCore/Tests/GBufferNumbersTest.cpp
  FrameworkCore/Tests/GRegExpSupportTest.cpp
  FrameworkCore/Tests/GStringCharactersTest.cpp
  FrameworkCore/Tests/GStringPoolTest.cpp
  FrameworkCore/Tests/GStringTest.cpp
  FrameworkCore/Tests/SingleByteEncodingsTest.cpp
  FrameworkCore/Tests/ToleranceTest.cpp
  FrameworkCore/Tests/UTF8EncodingTest.cpp
  Graphics/Tests/GSampledFunctionTests.cpp
  Graphics/Tests/RemapTest.cpp
  PlatformServices/Tests/PWinSessionInfoTest.cpp
  QtUISupportLayer/Tests/GQUIFileTableDragTest.cpp
  QtUISupportLayer/Tests/GQUIModelSupportTest.cpp
  QtUISupportLayer/Tests/GQUIPaneHolderTest.cpp
  QtUISupportLayer/Tests/GQUIUserMessageTest.cpp
  StandIns/PrinterProcessor/Tests/PrinterProcessorPeersTest.cpp
  StandIns/WinApi/Tests/OemTextTest.cpp
  StandIns/WinApi/Tests/ProcessesTest.cpp
  StandIns/WinApi/Tests/WindowsTest.cpp
  StreamCodecs/Tests/JBIG2HuffmanOracleTest.cpp
  StreamCodecs/Tests/JBIG2CodeRunOutTest.cpp
  StreamCodecs/Tests/JBIG2HalftoneTest.cpp
  StreamCodecs/Tests/JBIG2SymbolEdgeTest.cpp
  StreamCodecs/Tests/JPXBoxReaderTest.cpp
  StreamCodecs/Tests/JPXFilterTest.cpp
  StreamCodecs/Tests/JPXOracleTest.cpp
  StreamCodecs/Tests/JPXParserTest.cpp
  StreamCodecs/Tests/LZWTest.cpp
  StreamCodecs/Tests/PNGPredictorTest.cpp
  StreamCodecs/Tests/RunLengthTest.cpp
  StreamCodecs/Tests/TIFFPredictorTest.cpp
  ZendrixUISupportLayer/Tests/GZUSMessageBoxTest.cpp
  ZendrixUISupportLayer/Tests/GZUSPDFSettingsTest.cpp
  ZipSupport/Tests/ZipHelperCompressTest.cpp
  ZipSupport/Tests/ZipTargetFileTest.cpp
  tools/bench/FileHandlerBench.cpp
  tools/bench/ImageFilterBench.cpp
  tools/bench/RowFilterBench.cpp)

# True when <source> defines a macro before its last #include.
function(_framework_defines_before_include source out)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS ${source} _lines REGEX "^[ \t]*#[ \t]*(define|include)[ \t]")
  set(_defined FALSE)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*#[ \t]*define[ \t]")
      set(_defined TRUE)
    elseif(_defined)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(framework_unity_target target)
  get_target_property(_wanted ${target} FRAMEWORK_UNITY)
  if(DEFINED _wanted AND NOT _wanted MATCHES "NOTFOUND$" AND NOT _wanted)
    return()
  endif()
  _framework_test_sources(${target} _sources _tests)
  list(LENGTH _sources _count)
  if(NOT _tests OR _count LESS 2)
    return()
  endif()
  # The number of batches: the power of two at or above count / batch, from
  # every source (those compiled alone too), so that leaving one out moves
  # no other.
  math(EXPR _wanted_batches "(${_count} + ${FRAMEWORK_UNITY_BATCH} - 1) / ${FRAMEWORK_UNITY_BATCH}")
  set(_batches 1)
  while(_batches LESS _wanted_batches)
    math(EXPR _batches "${_batches} * 2")
  endwhile()
  math(EXPR _mask "${_batches} - 1")
  set(_batched 0)
  foreach(_name IN LISTS _sources)
    set(_source ${CMAKE_SOURCE_DIR}/${_name})
    get_source_file_property(_skip ${_source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(_skip OR _name IN_LIST FRAMEWORK_UNITY_ALONE)
      continue()
    endif()
    _framework_defines_before_include(${_source} _configures)
    if(_configures)
      continue()
    endif()
    # The low 24 bits of the path's hash (its last six hex digits).
    string(MD5 _hash "${_name}")
    string(SUBSTRING ${_hash} 26 6 _low)
    math(EXPR _batch "0x${_low} & ${_mask}")
    set_source_files_properties(${_source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "batch${_batch}")
    math(EXPR _batched "${_batched} + 1")
  endforeach()
  if(_batched LESS 2)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A type of an anonymous namespace used by a type of another source's file
  # is no hazard here: each source is its own file before batching (GoogleTest
  # fixtures in anonymous namespaces would warn otherwise).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Every built target defined under <dir> and its subfolders.
function(framework_unity_batches dir)
  if(FRAMEWORK_UNITY)
    framework_each_target(${dir} framework_unity_target)
  endif()
endfunction()
