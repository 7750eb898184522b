#pragma once

class GOutStream;
struct GJPXImageInfo;

// The JPEG 2000 encoder. Completed by the JPEG 2000 filters: the encoder
// filter itself; this holds the header writing it begins with.
class GJPXEncode {
public:
    // Writes the boxes of a JP2 file that precede the code stream: signature,
    // file type, reader requirements, the JP2 header with its sub-boxes, and
    // the header of a code-stream box that runs to the end of the file. One
    // Write per box. The resolution data is not written.
    static void WriteJP2Header(const GJPXImageInfo& info, GOutStream& out);
};
