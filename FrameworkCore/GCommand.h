#pragma once

// A piece of work to run later, such as a message the user-message handler
// queues until idle time.
class GCommand {
public:
    virtual void Execute() = 0;
    virtual ~GCommand() = default;

protected:
    GCommand() = default;
};
