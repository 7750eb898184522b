#include "GQUINativeLookingApplication.h"

namespace {

// Qt holds on to argc by reference and to argv for the application's life,
// and may rewrite both while it takes its own options out; the arguments are
// set afresh for every application made with them.
int& DefaultArgc()
{
    static int argc;
    argc = 1;
    return argc;
}

char** DefaultArgv()
{
    // A writable empty name: Qt may write into argv.
    static char name[1];
    static char* argv[2];
    name[0] = '\0';
    argv[0] = name;
    argv[1] = nullptr;
    return argv;
}

}  // namespace

GQUINativeLookingApplication::GQUINativeLookingApplication()
    : QApplication(DefaultArgc(), DefaultArgv(), QCoreApplication::ApplicationFlags)
{
}

GQUINativeLookingApplication::GQUINativeLookingApplication(int& argc, char** argv)
    : QApplication(argc, argv, QCoreApplication::ApplicationFlags)
{
}

GQUINativeLookingApplication::~GQUINativeLookingApplication() = default;
