// The headers most test sources read (GoogleTest, the standard library's
// common headers and, in Qt test programs, Qt and QtTest), compiled once per
// test program (cmake/FrameworkPrecompile.cmake).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "QtHeaders.h"

#ifdef QT_TESTLIB_LIB
#include <QSignalSpy>
#include <QTest>
#endif
