#pragma once
#include <cstdint>

#include "GBuffer.h"

class GOutStream;

// Groups of bits written to a byte stream, most significant bit first, in
// blocks of 1,024 bytes. The target is borrowed. The bytes begun are written
// when the writer is destroyed (the unused low bits of the last byte are 0),
// so it must go before the target is finished; the target is not flushed. An
// error of the target passes out of the destructor, except while an exception
// is already on its way (then those last bytes are lost). Not copyable: a copy
// would write through this writer's buffer.
class GBitWriter {
public:
    explicit GBitWriter(GOutStream& target);
    ~GBitWriter() noexcept(false);
    GBitWriter(const GBitWriter&) = delete;
    GBitWriter& operator=(const GBitWriter&) = delete;

    // The low n bits of value; a group wider than value starts with zeros.
    void WriteNBits(uint32_t value, uint32_t n);
    void WriteNBits(uint64_t value, uint32_t n);
    // n copies of the bit (any non-zero bit is 1).
    void WriteNIdenticalBits(uint32_t bit, uint32_t n);
    // The rest of the current byte stays 0; the next bit starts a new byte.
    void NextByteBoundary();

private:
    enum : int32_t { cBlockSize = 1024 };

    // At most 32 bits.
    void WriteBits(uint32_t value, uint32_t n);
    // Moves to the next byte (set to 0), first writing the block when it is full.
    void Refresh();

    GOutStream& mTarget;
    GBuffer mBuffer;
    unsigned char* mCursor;
    unsigned char mFreeBits;
    int mUncaughtAtConstruction;
};
