#pragma once
#include <new>

#include "GException.h"

// Out of memory (id 2451). It is also a std::bad_alloc, so code that knows
// nothing of the framework catches it as the standard allocation failure.
// The exception family completes this: it keeps an empty location.
class GMemoryException : public GException, public std::bad_alloc {
public:
    enum { cID = 2451 };

    GMemoryException() : GException(cID) {}
    GMemoryException(const GMemoryException&) = default;
    GMemoryException& operator=(const GMemoryException&) = default;
    ~GMemoryException() override = default;

    const char* what() const noexcept override { return "bad allocation"; }
};
