#pragma once
#include <cstdint>

#include "GRelocatable.h"

class GValueImp;

// A handle to a shared GValueImp. Copies share the implementation; it is
// deleted with the last handle. Not thread-safe: the count is a plain one.
class GValue {
public:
    // Shares imp (which must not be null) and takes one reference on it; an
    // implementation made with new and handed to a value belongs to the values.
    explicit GValue(GValueImp* imp);
    GValue(const GValue& other);
    // Takes the other's reference before dropping its own, so assigning a
    // value to itself keeps the implementation alive.
    const GValue& operator=(const GValue& other);
    ~GValue();

    int32_t GetType() const;

protected:
    GValueImp* GetImp() const { return mImp; }

private:
    GValueImp* mImp;
};

G_DECLARE_RELOCATABLE(GValue);
