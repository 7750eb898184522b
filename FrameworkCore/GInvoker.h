#pragma once
#include "GCommand.h"

// Runs a command it points to but does not own.
class GInvoker {
public:
    // Replaces the command; the old one is not deleted.
    void SetCommand(GCommand* command) { mCommand = command; }

protected:
    GInvoker() : mCommand(nullptr) {}
    explicit GInvoker(GCommand* command) : mCommand(command) {}
    ~GInvoker() = default;

    // Executes the command when one is set.
    void Invoke()
    {
        if (mCommand)
            mCommand->Execute();
    }

private:
    GCommand* mCommand;
};
