#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GMacResourceData.h"
#include "GMacResourceHeader.h"
#include "GMacResourceMap.h"
#include "GMacResourceType.h"

class GBuffer;
class GInStream;

// Reads resources out of a classic Mac resource fork held in any input
// stream. Nothing is read before it is needed: the header and the map on the
// first look-up, and each look-up only the entries it needs. A short header
// or map fails for good: every later look-up throws GSimpleException 2453
// ("Unexpected end of data") at once, as does any short read or seek of an
// entry, a name or a length, and a type index beyond the count. Look-ups that
// find nothing give empty types and resources.
//
// Type codes given to look-ups are the four characters read as one
// big-endian number ("POST" is 0x504F5354).
class GMacResource {
public:
    // Takes ownership of the stream.
    explicit GMacResource(GInStream* source);
    // Keeps a clone of the stream.
    explicit GMacResource(const GInStream& source);
    GMacResource(const GMacResource& other);
    GMacResource& operator=(const GMacResource& other);
    ~GMacResource();

    const GMacResourceHeader& GetHeader();
    const GMacResourceMap& GetMap();
    uint16_t GetNumTypeItems();

    GMacResourceType GetTypeAtIndex(uint16_t index);
    // The first type of the code; an empty type when there is none.
    GMacResourceType GetType(uint32_t code);

    // The resource at an index of the type's reference list; the index is
    // not checked against the type's count.
    GMacResourceData GetDataAtIndex(const GMacResourceType& type, int32_t index);
    GMacResourceData GetDataAtIndex(uint32_t code, int32_t index);
    // The first resource of the type with the id; an empty resource when none
    // has it. Only the entry found has its name and length read.
    GMacResourceData GetData(const GMacResourceType& type, int16_t id);
    GMacResourceData GetData(uint32_t code, int16_t id);

    // Resets the stream and skips to the offset; the distance skipped.
    int64_t SetPosition(uint64_t offset);
    // A clone of the stream, owned by the caller (null when it cannot be
    // cloned).
    GInStream* CreateInStream() const;

    // After both maps are read: equal headers and maps.
    bool operator==(GMacResource& other);
    bool operator!=(GMacResource& other) { return !(*this == other); }

private:
    // The check of content-kind detection and the 'POST' stream walk the
    // lists themselves.
    friend class GMacResourceForkCheck;
    friend class GMacResourcePostInStream;

    // The 12 raw bytes of a reference entry (from at) made into a resource:
    // its name and length read from where the entry says (the map read
    // before).
    GMacResourceData ReadReference(const GBuffer& entries, int32_t at);
    // Positions exactly at the offset, or throws 2453.
    void Seek(uint64_t offset);
    // Reads exactly n bytes at the position, or throws 2453.
    void ReadExactly(GBuffer& out, int32_t n);
    // Reads up to n bytes, fewer only at the end of the stream.
    void ReadAvailable(GBuffer& out, int32_t n);
    void ReadHeader();
    void ReadMap();
    // Leaves the stream at the first entry of the type list.
    void PositionStartTypeList();
    // A type-list entry (8 bytes from at) made into a type.
    GMacResourceType MakeType(const GBuffer& entries, int32_t at) const;

    GInStream* mSource;
    GMacResourceHeader mHeader;
    GMacResourceMap mMap;
    // Scratch space of the reads, kept so that walks over many entries do
    // not allocate for each.
    GBuffer mChunk;
    GBuffer mField;
};
