#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "GBuffer.h"
#include "GInStream.h"
#include "GSimpleException.h"
#include "StreamTestSupport.h"

// Data and small helpers shared by the codec tests.
namespace CodecTest {

// Bytes that compress the way documents do: words, runs of one byte and
// stretches of noise, mixed; the same for the same seed.
inline std::string Mixed(uint32_t seed, size_t n)
{
    static const char* const cWords[] = {"stream ", "endobj\n", "0 0 612 792 re f\n", "/Filter ", "BT /F1 12 Tf ",
                                         "q 1 0 0 1 72 720 cm ", "ET\n", "Quorvel "};
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < n) {
        switch (gen() % 4) {
        case 0:
            s += cWords[gen() % 8];
            break;
        case 1:
            s.append(1 + gen() % 300, char(gen() & 0xFF));
            break;
        case 2:
            s += StreamTest::RandomBytes(gen(), 1 + gen() % 64);
            break;
        default:
            s += s.substr(s.size() / 2, std::min<size_t>(s.size() / 2, 1 + gen() % 500));
            break;
        }
    }
    s.resize(n);
    return s;
}

// All of a stream in one request per call of `request` bytes (no contract
// checks: for filters expected to throw part-way).
inline std::string Drain(GInStream& s, int32_t request = 1 << 20)
{
    std::string all;
    GBuffer out;
    while (s.Read(out, request) > 0)
        all += StreamTest::Str(out);
    return all;
}

// The id of the framework exception the call throws, or 0 when it throws
// none.
template <class F>
int32_t ThrownId(F f)
{
    try {
        f();
    } catch (const GSimpleException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

}  // namespace CodecTest
