#pragma once

#include "GProgressor.h"

// Shows progress as a percentage on standard output, each figure followed by
// backspaces so that the next one overwrites it.
class GConsoleProgressor : public GProgressor {
public:
    GConsoleProgressor() = default;

protected:
    // Writes nothing while the maximum is 0 or below.
    void ValueChangedSelf() override;
};
