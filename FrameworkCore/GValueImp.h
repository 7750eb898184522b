#pragma once
#include <cstdint>

#include "GNonCopyable.h"
#include "GRefCount.h"

// What a GValue shares: a reference-counted object of some kind, told by
// GetType. Copies of a GValue share one implementation; the last one deletes it.
class GValueImp : public GRefCount, private GNonCopyable {
public:
    ~GValueImp() override = default;
    virtual int32_t GetType() const = 0;

protected:
    GValueImp() = default;
};
