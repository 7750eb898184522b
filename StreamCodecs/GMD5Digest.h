#pragma once

class GBuffer;
class GInStream;

// MD5 digests (RFC 1321) of a buffer or of everything a stream delivers from
// its current position, as the 16 raw digest bytes or as 32 lowercase
// hexadecimal characters. The stream forms read in requests of 1,024 bytes
// until the stream ends and leave it there; the stream is not reset first.
// Only static operations: every call is independent.
class GMD5Digest {
public:
    static void DigestToBuffer(const GBuffer& data, GBuffer& digest);
    static void DigestToString(const GBuffer& data, GBuffer& digest);
    static void DigestToBuffer(GInStream& data, GBuffer& digest);
    static void DigestToString(GInStream& data, GBuffer& digest);

private:
    static void ToHexText(const unsigned char raw[16], GBuffer& digest);
};
