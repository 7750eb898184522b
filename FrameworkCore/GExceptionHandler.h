#pragma once

class GException;
class GMemoryException;
class GSimpleException;

// Sorts the exception being handled by its type, at a top level where
// exceptions must not pass on (a thread's entry, a callback, a slot).
class GExceptionHandler {
public:
    GExceptionHandler() = default;
    virtual ~GExceptionHandler() = default;

    virtual void Handle(const GSimpleException& e) const = 0;
    virtual void Handle(const GMemoryException& e) const = 0;
    virtual void Handle(const GException& e) const = 0;
    // Called from inside a catch block: the exception being handled goes to
    // the overload for its type. GAbortException and exceptions outside the
    // framework's family are rethrown to the caller. Outside a catch block it
    // does nothing.
    virtual void Handle() const;
};
