#pragma once
#include <new>

#include "GException.h"

// Out of memory (id 2451, "Out of memory"). It is also a std::bad_alloc, so
// code that knows nothing of the framework catches it as the standard
// allocation failure. Its location stays empty: building it allocates nothing.
class GMemoryException : public GException, public std::bad_alloc {
public:
    enum { cID = 2451 };

    GMemoryException() : GException(cID) {}
    GMemoryException(const GMemoryException&) = default;
    GMemoryException& operator=(const GMemoryException&) = default;
    ~GMemoryException() override = default;

    const char* what() const noexcept override { return "bad allocation"; }
};
