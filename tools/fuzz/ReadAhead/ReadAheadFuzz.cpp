// The read-ahead stream over arbitrary data, its ring (buffer size 1 to 256,
// 0 to 7 buffers: fewer than two are two) and a program of reads, skips,
// resets and clones from the first bytes. Whatever the reader thread is
// doing, every read gives the data from where the program stands, a skip
// passes what it says, a reset goes back to the first byte and a clone, reset,
// reads the whole data. Over a source that fails part-way, the stream ends
// quietly after delivering only data from the start, in order.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "FilterFuzz.h"
#include "GReadAheadStream.h"
#include "GSimpleException.h"

namespace {

using Bytes = std::string;

// A memory source that throws on the read that starts at failAt.
class FailingSource : public GInStream {
public:
    FailingSource(const Bytes& data, size_t failAt) : mData(data), mFailAt(failAt), mAt(0) {}
    GInStream* CreateClone() const override { return nullptr; }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        if (mAt >= mFailAt)
            throw GSimpleException(40017);
        const size_t n = std::min({size_t(std::max(max, 0)), mData.size() - mAt, mFailAt - mAt});
        out = GBuffer(reinterpret_cast<const uint8_t*>(mData.data()) + mAt, int32_t(n));
        mAt += n;
        return n > 0 ? int32_t(n) : -1;
    }
    void Reset() override { mAt = 0; }

private:
    Bytes mData;
    size_t mFailAt;
    size_t mAt;
};

GBuffer Buffer(const Bytes& bytes)
{
    return GBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
}

Bytes Text(const GBuffer& buffer)
{
    return Bytes(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

Bytes ReadAll(GInStream& stream)
{
    Bytes all;
    GBuffer piece;
    while (stream.Read(piece, 1000) > 0)
        all += Text(piece);
    return all;
}

void RunProgram(GReadAheadStream& stream, const Bytes& data, const uint8_t* program, size_t steps)
{
    size_t position = 0;
    GBuffer piece;
    for (size_t i = 0; i < 3 * steps; ++i) {
        const uint8_t op = program[i % steps];
        const int32_t n = 1 + op / 4 * 7;
        switch (op % 4) {
        case 0:
        case 1: {
            const Bytes expected = data.substr(std::min(position, data.size()), size_t(n));
            const int32_t got = stream.Read(piece, n);
            if ((expected.empty() ? got != -1 : got != int32_t(expected.size())) || Text(piece) != expected)
                std::abort();
            position += expected.size();
            break;
        }
        case 2: {
            const size_t expected = std::min(size_t(n), data.size() - std::min(position, data.size()));
            if (stream.Skip(n) != int64_t(expected))
                std::abort();
            position += expected;
            break;
        }
        default:
            if (op & 4) {
                std::unique_ptr<GInStream> clone(stream.CreateClone());
                if (!clone)
                    std::abort();
                clone->Reset();
                if (ReadAll(*clone) != data)
                    std::abort();
            } else {
                stream.Reset();
                position = 0;
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int32_t bufferSize = 1 + input.TakeByte();
    const int32_t bufferCount = input.TakeByte() % 8;
    const int32_t failAt = input.TakeInRange(0, 65535);
    uint8_t program[8];
    for (uint8_t& op : program)
        op = input.TakeByte();
    const Bytes bytes(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    {
        GReadAheadStream stream(new GMemoryInStream(new GBuffer(Buffer(bytes))), bufferSize, bufferCount);
        RunProgram(stream, bytes, program, 8);
    }
    if (size_t(failAt) <= bytes.size()) {
        GReadAheadStream failing(new FailingSource(bytes, size_t(failAt)), bufferSize, bufferCount);
        const Bytes got = ReadAll(failing);
        GBuffer after;
        if (got != bytes.substr(0, got.size()) || got.size() > size_t(failAt) || failing.Read(after, 10) != -1 ||
            failing.Skip(10) != 0)
            std::abort();
    }
    return 0;
}
