#pragma once
#include <QApplication>

// The application object the kit makes when the host has none it can share.
// It adds nothing to QApplication (no meta-object, no virtual of its own): it
// only fixes the arguments Qt is started with.
class GQUINativeLookingApplication : public QApplication {
public:
    // argc 1 and argv of one empty string. Qt keeps references to both, so
    // they live as long as the process.
    GQUINativeLookingApplication();
    // The caller's arguments, which must outlive the application.
    GQUINativeLookingApplication(int& argc, char** argv);
    ~GQUINativeLookingApplication() override;
};
