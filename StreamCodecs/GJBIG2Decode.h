#pragma once
#include <cstdint>

#include "GInStream.h"

class JBIG2Stream;

// Decodes PDF's JBIG2Decode: the embedded organisation's page segments,
// optionally with a stream of global segments. The whole page is decoded at
// construction and delivered as rows of 1-bit pixels, 0 black, each row padded
// to a byte with the page's default pixel. Bad data is not reported: the page
// comes as composed so far, and without a page information segment there is
// no output. Out of memory throws GMemoryException out of the constructor or
// Reset. Not copyable; CreateClone gives null.
class GJBIG2Decode : public GInStream {
public:
    explicit GJBIG2Decode(GInStream& data);
    GJBIG2Decode(GInStream& data, GInStream& globals);
    // Owns both; a null `globals` means none.
    GJBIG2Decode(GInStream* data, GInStream* globals);
    ~GJBIG2Decode() override;
    GJBIG2Decode(const GJBIG2Decode&) = delete;
    GJBIG2Decode& operator=(const GJBIG2Decode&) = delete;

    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives 0 before the end, -1 after it.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Decodes the page again from the data's first segment; the globals stay
    // as read at construction.
    void Reset() override;

private:
    JBIG2Stream* mDecoder;
};
