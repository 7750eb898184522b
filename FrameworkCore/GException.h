#pragma once
#include <cstdint>

// The base of the framework's exceptions: a numeric id that is also the id of
// the exception's message in the string pool.
// The exception family completes this: the location text captured from the
// thread's context stack, GetLngDescription/GetLngFullDescription,
// GetDescription/GetFullDescription and Initialize.
class GException {
public:
    explicit GException(int32_t id) : mID(id) {}
    GException(const GException&) = default;
    GException& operator=(const GException&) = default;
    virtual ~GException() = default;

    virtual int32_t GetExceptionID() const { return mID; }

private:
    int32_t mID;
};
