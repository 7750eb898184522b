# framework_add_qt_tests(<name> FOLDER <dir> LABEL <label> LIBS <libs...>
#                        [APPLICATION Core|Gui|Widgets|None])
# The test executable of a Qt folder, built from <dir>/*.cpp with AUTOMOC (so
# test sources may declare QObject classes) and the Qt test main: a fresh
# sandbox per test process, an application object of the chosen class
# (QCoreApplication by default; Widgets for folders that show widgets; None
# for tests of code that makes or finds the application itself) under
# QT_QPA_PLATFORM=offscreen, and any "No such signal/slot" warning failing the
# test. QtTest is linked for QTest's input and signal spies; widget folders
# also get the modal-dialog driver and the screenshot helper
# (tools/testing/ModalDriver.h, TestScreenshot.h).
#
# A Qt library folder turns AUTOMOC on for its own targets
# (set(CMAKE_AUTOMOC ON) at the top of its CMakeLists.txt) and lists its
# headers among the library's sources so moc finds the Q_OBJECT classes in
# them.
function(framework_add_qt_tests name)
  if(NOT FRAMEWORK_WITH_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "FOLDER;LABEL;APPLICATION" "LIBS" ${ARGN})
  if(NOT T_APPLICATION OR T_APPLICATION STREQUAL "Core")
    set(_main QtTestMain)
  elseif(T_APPLICATION STREQUAL "None")
    set(_main QtNoApplicationTestMain)
  elseif(T_APPLICATION STREQUAL "Gui" OR T_APPLICATION STREQUAL "Widgets")
    set(_main Qt${T_APPLICATION}TestMain)
    if(T_APPLICATION STREQUAL "Widgets")
      list(APPEND _main QtWidgetTestSupport)
    endif()
  else()
    message(FATAL_ERROR "framework_add_qt_tests: APPLICATION is Core, Gui, Widgets or None")
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${T_FOLDER}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  file(GLOB _headers CONFIGURE_DEPENDS ${T_FOLDER}/*.h)
  add_executable(${name} ${_sources} ${_headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${_main} Qt5::Test GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
