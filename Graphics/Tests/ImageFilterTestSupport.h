#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GInStream.h"
#include "StreamTestSupport.h"

// Helpers of the image filter tests: sources, whole-image reading, raw image
// building, and the Python reference (image_filters_reference.py) that makes
// the inputs and the expected outputs of a table of cases.
namespace ImageTest {

// A source over bytes that counts its deletions and can refuse to be cloned
// (as the JPEG 2000, JBIG2 and CCITT decoders do).
class Source : public StreamTest::TrackedStream {
public:
    Source(std::string data, int* deletions = nullptr, bool clonable = true)
        : TrackedStream(std::move(data), deletions), mClonable(clonable)
    {
    }
    GInStream* CreateClone() const override { return mClonable ? TrackedStream::CreateClone() : nullptr; }

private:
    bool mClonable;
};

// The whole output in requests of `request` bytes, checking the read
// contract on every call.
std::string ReadWhole(GInStream& s, int32_t request = 4096);

// Big-endian samples of bytes bytes each (1, 2 or 4), or packed rows of bits
// 1, 2 or 4 (rows of width x components samples, padded to a byte).
std::string Samples(const std::vector<uint32_t>& values, int32_t bits, int32_t rowSamples = 0);
std::vector<uint32_t> Values(const std::string& bytes, int32_t bits, int32_t rowSamples = 0);

// One case of the reference: the line it was made from, its input image and
// the bytes the filter must deliver.
struct ReferenceCase {
    std::string line;
    std::string input;
    std::string expected;
};

// Runs the reference over the case lines in one process.
std::vector<ReferenceCase> Reference(const std::vector<std::string>& lines);

// The filter a case line names, over an owned memory source holding input
// (nullptr for a scipyblur line).
std::unique_ptr<GInStream> MakeFilter(const std::string& line, const std::string& input);

// The parameters of a case line as numbers (fields 2 and on).
std::vector<double> Fields(const std::string& line);

}  // namespace ImageTest
