#include "QtBenchStart.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "GBasicFrameworkCoreLayer.h"

void StartOffscreenApplicationOnce()
{
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "FrameworkBench";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        return true;
    }();
    (void)started;
}

void StartQtBenchOnce()
{
    static const bool started = [] {
        static char pattern[] = "/tmp/standin-bench-XXXXXX";
        setenv("STANDIN_ROOT", mkdtemp(pattern), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
        });
        GBasicFrameworkCoreLayer::Initialize();
        StartOffscreenApplicationOnce();
        return true;
    }();
    (void)started;
}
