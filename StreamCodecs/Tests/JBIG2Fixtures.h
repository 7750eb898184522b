#pragma once
#include <cstddef>
#include <string>

#include "JBIG2TestEncoder.h"

// What the JBIG2 tests share: the filter's page, jbig2dec's page, and test
// pictures.
namespace JBIG2Fixtures {

using JBIG2TestEncoder::Picture;

// The filter's whole output over the data (and globals when not empty).
std::string FilterOutput(const std::string& data, const std::string& globals = std::string());
// The page jbig2dec decodes from the embedded stream; false when it fails.
bool OraclePage(const std::string& data, const std::string& globals, Picture& page);
// Checks one fixture: jbig2dec must decode the stream to `expected` (else
// it is no fixture), then the filter's page must be jbig2dec's byte for byte
// (inverted, pad bits the inverse of the default pixel).
void CheckAgainstOracle(const std::string& data, const std::string& globals, const Picture& expected,
                        int defaultPixel = 0);
// A picture with shapes, lines and noise, the same for the same seed.
Picture Drawing(int32_t width, int32_t height, uint32_t seed);
// One of jbigkit's CCITT test charts (1 to 8), as a picture; false when the
// chart cannot be read.
bool Chart(int number, Picture& chart);
// libtiff's Group 4 code of the picture (one strip), with its end-of-block
// pattern or without it.
std::string Group4(const Picture& p, bool withEndOfBlock);

// A page holding the picture as one region: template 0 with TPGDON, or MMR
// from libtiff's Group 4 code (with its end-of-block pattern).
std::string PictureStream(const Picture& p, bool mmr);

// Meant for a child of RunInChild: limits the process's address space to what
// it maps now plus `headroom` bytes, so that a decoder allocating more throws
// GMemoryException. False, and nothing limited, under AddressSanitizer (its
// shadow reserves far more) or when the limit cannot be set.
bool CapMemory(size_t headroom);

}  // namespace JBIG2Fixtures
