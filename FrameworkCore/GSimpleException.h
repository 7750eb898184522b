#pragma once
#include <cstdint>

#include "GException.h"

// The exception thrown almost everywhere: an id and nothing else.
class GSimpleException : public GException {
public:
    explicit GSimpleException(int32_t id) : GException(id) {}
    GSimpleException(const GSimpleException&) = default;
    GSimpleException& operator=(const GSimpleException&) = default;
    ~GSimpleException() override = default;
};
