#pragma once
#include <cstdint>

#include "GInStream.h"
#include "GJPXBoxReader.h"
#include "GJPXImageInfo.h"
#include "GSmartPtr.h"

// Reads a whole JP2 file at construction: the image description from the
// header boxes and the code stream, which it hands out as a memory stream.
// A file that does not start with the signature box is invalid and nothing
// more is read. A box the parser cannot accept ends the parsing, keeping
// what was read before it. Impossible lengths and a file cut inside a box
// throw 2453 (GJPXBoxReader). Copies share the description and the code
// stream.
class GJPXParser : public GJPXBoxReader {
public:
    // codeStream receives the last code stream of the file, null when there
    // is none or the file is invalid.
    GJPXParser(GInStream& source, GSmartPtr<GInStream>& codeStream);
    GJPXParser(const GJPXParser& other) = default;
    GJPXParser& operator=(const GJPXParser& other) = default;
    ~GJPXParser() override = default;

    // False only when the file does not start with a correct signature box.
    bool IsValid() const { return mValid; }
    GSmartPtr<GJPXImageInfo> GetImageInfo() const { return mImageInfo; }

private:
    // Each handler tells whether its box was acceptable.
    bool ParseSignatureBox();
    bool ParseProfileBox();
    bool ParseJP2HeaderBox();
    bool ParseImageHeaderBox();
    bool ParseColourSpecBox();
    bool ParsePaletteBox();
    bool ParseCompMappingBox();
    bool ParseChannelDefBox();
    bool ParseResolutionBox();
    bool ParseContCodestreamBox();
    bool ParseRequirementsBox() { return true; }
    bool ParseLabelBox() { return true; }
    // One step of the top-level loop: false when there is no further box or
    // the box was not acceptable.
    bool ParseBox();
    // The top-level loop and the ordering of the colour specifications.
    void Init();

    bool mValid;
    GSmartPtr<GJPXImageInfo> mImageInfo;
    GSmartPtr<GInStream> mCodeStream;
};
