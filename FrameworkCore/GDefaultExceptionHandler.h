#pragma once

#include "GExceptionHandler.h"

// Passes the full description of every framework exception it is given
// (location, ": " and description, in the current language) to the installed
// error reporter.
class GDefaultExceptionHandler : public GExceptionHandler {
public:
    using GExceptionHandler::Handle;
    void Handle(const GSimpleException& e) const override;
    void Handle(const GMemoryException& e) const override;
    void Handle(const GException& e) const override;
};
