#pragma once
#include "IPMUnknown.h"

// A byte stream of the host with one position for reading and writing.
class HOSTSDK_API IPMStream : public IPMUnknown {
public:
    enum { kDefaultIID = 20006 };

    // op 3: copies up to `count` bytes from the position into `buffer`;
    // the number copied, 0 at the end.
    virtual int32_t Read(uint8_t* buffer, int32_t count) = 0;
    // op 4: copies up to `count` bytes from `buffer` to the position, as far
    // as the stream's memory reaches; the number copied.
    virtual int32_t Write(const uint8_t* buffer, int32_t count) = 0;
};
