#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GInStream.h"
#include "GOutStream.h"

// Helpers shared by the stream tests: bytes as std::string, whole-stream
// reading that checks the read contract on every call, and sources and targets
// that record what is done to them.
namespace StreamTest {

inline std::string Str(const GBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetPtr()), size_t(b.GetLength()));
}

inline GBuffer Buf(const std::string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

inline std::string RandomBytes(uint32_t seed, size_t n)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// Byte strings compared with a short report: the lengths and the first
// differing offset, not the whole content.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return ::testing::AssertionFailure() << "got " << actual.size() << " bytes, expected " << expected.size()
                                         << ", first difference at offset " << i;
}

// Reads to the end in requests of `request` bytes, checking on every call that
// the result matches the buffer, that a short result is followed by the end,
// and that the end stays the end.
inline std::string ReadAll(GInStream& s, int32_t request, int32_t maxCalls = 10000000)
{
    std::string all;
    GBuffer out("garbage");
    bool wasShort = false;
    for (int32_t calls = 0; calls < maxCalls; ++calls) {
        const int32_t got = s.Read(out, request);
        if (got == -1) {
            EXPECT_EQ(out.GetLength(), 0) << "the end empties the buffer";
            out = "garbage";
            EXPECT_EQ(s.Read(out, request), -1) << "the end stays the end";
            EXPECT_EQ(out.GetLength(), 0);
            return all;
        }
        EXPECT_FALSE(wasShort) << "bytes after a short read at offset " << all.size();
        EXPECT_GE(got, 1);
        EXPECT_LE(got, request);
        EXPECT_EQ(got, out.GetLength());
        if (got < 1 || got != out.GetLength())
            return all;
        wasShort = got < request;
        all += Str(out);
    }
    ADD_FAILURE() << "no end after " << maxCalls << " reads";
    return all;
}

// Reads exactly n bytes (fewer only at the end) in requests of at most 7.
inline std::string ReadSome(GInStream& s, size_t n)
{
    std::string got;
    GBuffer out;
    while (got.size() < n) {
        const int32_t r = s.Read(out, int32_t(std::min<size_t>(7, n - got.size())));
        if (r < 1)
            break;
        got += Str(out);
    }
    return got;
}

// A source over a text that counts its deletions and records its requests.
class TrackedStream : public GInStream {
public:
    TrackedStream(std::string data, int* deletions) : mData(std::move(data)), mDeletions(deletions) {}
    ~TrackedStream() override
    {
        if (mDeletions)
            ++*mDeletions;
    }
    GInStream* CreateClone() const override
    {
        TrackedStream* c = new TrackedStream(mData, nullptr);
        c->mPos = mPos;
        return c;
    }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        requests.push_back(max);
        if (throwOnRead)
            throw std::runtime_error("source failure");
        const int64_t n = std::min<int64_t>(max, int64_t(mData.size()) - int64_t(mPos));
        if (n <= 0) {
            out.Clear();
            return -1;
        }
        out = Buf(mData.substr(mPos, size_t(n)));
        mPos += size_t(n);
        return int32_t(n);
    }
    void Reset() override
    {
        ++resets;
        mPos = 0;
    }
    size_t Position() const { return mPos; }

    std::vector<int32_t> requests;
    int resets = 0;
    bool throwOnRead = false;

private:
    std::string mData;
    size_t mPos = 0;
    int* mDeletions;
};

// A target that records every write and flush and answers a chosen count.
class RecordingOutStream : public GOutStream {
public:
    explicit RecordingOutStream(int* deletions = nullptr) : mDeletions(deletions) {}
    ~RecordingOutStream() override
    {
        if (mDeletions)
            ++*mDeletions;
    }
    int32_t Write(const GBuffer& data) override
    {
        writes.push_back(Str(data));
        return answer < 0 ? data.GetLength() : answer;
    }
    void Flush() override { ++flushes; }
    void Reset() override { ++resets; }
    std::string All() const
    {
        std::string s;
        for (const auto& w : writes)
            s += w;
        return s;
    }

    std::vector<std::string> writes;
    int flushes = 0;
    int resets = 0;
    int32_t answer = -1;

private:
    int* mDeletions;
};

}  // namespace StreamTest
