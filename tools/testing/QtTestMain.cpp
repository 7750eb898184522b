// GoogleTest main for the test executables of the Qt folders: the sandbox of
// TestMain, one application object alive for every test, drawn by Qt's
// offscreen platform, and a message handler that fails the running test on a
// connection Qt could not make (its "No such signal", "No such slot" and
// "Incompatible sender/receiver arguments" warnings are otherwise easy to
// miss). QT_TEST_APPLICATION picks the
// application class: 0 QCoreApplication, 1 QGuiApplication, 2 QApplication;
// -1 makes none, for tests of code that makes or finds the application itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#if QT_TEST_APPLICATION < 0
#include <QString>
#elif QT_TEST_APPLICATION == 2
#include <QApplication>
using TestApplication = QApplication;
#elif QT_TEST_APPLICATION == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "QtSanitizerDefaults.h"
#include "TestSandbox.h"

namespace {

QtMessageHandler gPreviousHandler = nullptr;
// A broken connection warned about while no test ran (set-up, tear-down).
std::atomic<bool> gBrokenConnectionOutsideTests{false};

bool IsBrokenConnection(const QString& message)
{
    return message.contains(QLatin1String("No such signal")) ||
           message.contains(QLatin1String("No such slot")) ||
           message.contains(QLatin1String("Incompatible sender/receiver arguments"));
}

void FailOnBrokenConnections(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (IsBrokenConnection(message)) {
        if (::testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE() << "Qt: " << message.toStdString();
        else
            gBrokenConnectionOutsideTests = true;
    }
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// Qt's per-user folders go into the sandbox too, so that no test reads or
// writes the real user's settings, caches or runtime folder.
void KeepQtUserFoldersInSandbox()
{
    const std::string base = TestSandboxRoot() + "/xdg";
    mkdir(base.c_str(), 0700);
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"XDG_CONFIG_HOME", "/config"},
                   {"XDG_DATA_HOME", "/data"},
                   {"XDG_CACHE_HOME", "/cache"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& entry : folders) {
        const std::string path = base + entry.folder;
        mkdir(path.c_str(), 0700);
        setenv(entry.variable, path.c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!MakeTestSandbox())
        return 2;
    KeepQtUserFoldersInSandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    gPreviousHandler = qInstallMessageHandler(FailOnBrokenConnections);
    int result = 0;
#if QT_TEST_APPLICATION < 0
    result = RUN_ALL_TESTS();
#else
    {
        TestApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
#endif
    qInstallMessageHandler(gPreviousHandler);
    RemoveTestSandbox();
    if (gBrokenConnectionOutsideTests) {
        std::fprintf(stderr, "a Qt connection failed outside the tests\n");
        return 1;
    }
    return result;
}
