#include "GMacResource.h"

#include <cstring>

#include "GBuffer.h"
#include "GInStream.h"
#include "GSimpleException.h"

namespace {

enum : int32_t {
    cUnexpectedEnd = 2453,
    cHeaderSize = 16,
    cMapSkip = 24,
    cMapFieldsSize = 6,
    cTypeEntrySize = 8,
    cReferenceSize = 12,
    // Entries read at once by the walks over a list.
    cEntriesPerRead = 1024,
};

[[noreturn]] void UnexpectedEnd()
{
    throw GSimpleException(cUnexpectedEnd);
}

uint32_t BigEndian16(const GBuffer& bytes, int32_t at)
{
    return uint32_t(bytes[at]) << 8 | bytes[at + 1];
}

uint32_t BigEndian24(const GBuffer& bytes, int32_t at)
{
    return uint32_t(bytes[at]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at + 2];
}

uint32_t BigEndian32(const GBuffer& bytes, int32_t at)
{
    return uint32_t(bytes[at]) << 24 | BigEndian24(bytes, at + 1);
}

// Offsets are 32-bit in the fork's fields; a sum beyond that range lies past
// any fork the format can describe.
uint32_t Offset32(uint64_t offset)
{
    if (offset > 0xFFFFFFFFu)
        UnexpectedEnd();
    return uint32_t(offset);
}

}  // namespace

GMacResource::GMacResource(GInStream* source) : mSource(source) {}

GMacResource::GMacResource(const GInStream& source) : mSource(source.CreateClone()) {}


GMacResource::GMacResource(const GMacResource& other)
    : mSource(other.CreateInStream()), mHeader(other.mHeader), mMap(other.mMap)
{
}

GMacResource& GMacResource::operator=(const GMacResource& other)
{
    if (&other != this) {
        GInStream* source = other.CreateInStream();
        delete mSource;
        mSource = source;
        mHeader = other.mHeader;
        mMap = other.mMap;
    }
    return *this;
}

GMacResource::~GMacResource()
{
    delete mSource;
}

int64_t GMacResource::SetPosition(uint64_t offset)
{
    if (!mSource)
        return 0;
    mSource->Reset();
    return offset > uint64_t(INT64_MAX) ? 0 : mSource->Skip(int64_t(offset));
}

GInStream* GMacResource::CreateInStream() const
{
    return mSource ? mSource->CreateClone() : nullptr;
}

void GMacResource::Seek(uint64_t offset)
{
    if (SetPosition(offset) != int64_t(offset))
        UnexpectedEnd();
}

void GMacResource::ReadAvailable(GBuffer& out, int32_t n)
{
    out.Clear();
    if (!mSource || n <= 0 || mSource->Read(out, n) < 1)
        return;
    // A stream gives fewer bytes only at its end; the loop is for those that
    // do otherwise.
    while (out.GetLength() < n && mSource->Read(mChunk, n - out.GetLength()) > 0)
        out += mChunk;
}

void GMacResource::ReadExactly(GBuffer& out, int32_t n)
{
    ReadAvailable(out, n);
    if (out.GetLength() < n)
        UnexpectedEnd();
}

void GMacResource::ReadHeader()
{
    if (mHeader.IsLoaded() == eTriStateRead)
        return;
    if (mHeader.IsLoaded() == eTriStateFailed)
        UnexpectedEnd();
    mHeader.SetLoaded(eTriStateFailed);
    GBuffer bytes;
    Seek(0);
    ReadExactly(bytes, cHeaderSize);
    mHeader.SetDataOffset(BigEndian32(bytes, 0));
    mHeader.SetMapOffset(BigEndian32(bytes, 4));
    mHeader.SetDataLength(BigEndian32(bytes, 8));
    mHeader.SetMapLength(BigEndian32(bytes, 12));
    mHeader.SetLoaded(eTriStateRead);
}

void GMacResource::ReadMap()
{
    ReadHeader();
    if (mMap.IsLoaded() == eTriStateRead)
        return;
    if (mMap.IsLoaded() == eTriStateFailed)
        UnexpectedEnd();
    mMap.SetLoaded(eTriStateFailed);
    const uint64_t mapOffset = mHeader.GetMapOffset();
    Seek(mapOffset + cMapSkip);
    GBuffer bytes;
    ReadExactly(bytes, cMapFieldsSize);
    mMap.SetTypeOffset(Offset32(mapOffset + BigEndian16(bytes, 0)));
    mMap.SetNameOffset(Offset32(mapOffset + BigEndian16(bytes, 2)));
    mMap.SetNumTypeItems(uint16_t(BigEndian16(bytes, 4) + 1));
    mMap.SetLoaded(eTriStateRead);
}

const GMacResourceHeader& GMacResource::GetHeader()
{
    ReadHeader();
    return mHeader;
}

const GMacResourceMap& GMacResource::GetMap()
{
    ReadMap();
    return mMap;
}

uint16_t GMacResource::GetNumTypeItems()
{
    return GetMap().GetNumTypeItems();
}

void GMacResource::PositionStartTypeList()
{
    ReadMap();
    Seek(mMap.GetTypeOffset());
    GBuffer count;
    ReadExactly(count, 2);
}

GMacResourceType GMacResource::MakeType(const GBuffer& entries, int32_t at) const
{
    GMacResourceType type;
    uint32_t code = 0;
    std::memcpy(&code, entries.GetRawData() + at, 4);
    type.SetResourceType(code);
    type.SetNumItems(int32_t(BigEndian16(entries, at + 4)) + 1);
    type.SetOffset(Offset32(uint64_t(mMap.GetTypeOffset()) + BigEndian16(entries, at + 6)));
    return type;
}

GMacResourceType GMacResource::GetTypeAtIndex(uint16_t index)
{
    PositionStartTypeList();
    if (index >= mMap.GetNumTypeItems())
        UnexpectedEnd();
    const int64_t skip = int64_t(cTypeEntrySize) * index;
    if (mSource->Skip(skip) != skip)
        UnexpectedEnd();
    GBuffer entry;
    ReadExactly(entry, cTypeEntrySize);
    return MakeType(entry, 0);
}

GMacResourceType GMacResource::GetType(uint32_t code)
{
    // One pass over the list from one positioning: a hostile count of 65,536
    // types must not cost a seek for each.
    PositionStartTypeList();
    GBuffer entries;
    int32_t left = mMap.GetNumTypeItems();
    while (left > 0) {
        // The entries before a cut-off end are still looked at, as reading
        // them one by one would.
        const int32_t n = left < cEntriesPerRead ? left : int32_t(cEntriesPerRead);
        ReadAvailable(entries, n * cTypeEntrySize);
        const int32_t whole = entries.GetLength() / cTypeEntrySize;
        for (int32_t i = 0; i < whole; ++i) {
            const GMacResourceType type = MakeType(entries, i * cTypeEntrySize);
            if (type.MatchesCode(code))
                return type;
        }
        if (whole < n)
            UnexpectedEnd();
        left -= n;
    }
    return GMacResourceType();
}

GMacResourceData GMacResource::ReadReference(const GBuffer& entries, int32_t at)
{
    GMacResourceData data;
    data.SetResourceID(int16_t(BigEndian16(entries, at)));
    const int16_t nameOffset = int16_t(BigEndian16(entries, at + 2));
    const uint64_t lengthField = uint64_t(mHeader.GetDataOffset()) + BigEndian24(entries, at + 5);
    if (nameOffset != -1) {
        const int64_t name = int64_t(mMap.GetNameOffset()) + nameOffset;
        if (name < 0)
            UnexpectedEnd();
        Seek(uint64_t(name));
        ReadExactly(mField, 1);
        const int32_t length = mField[0];
        ReadExactly(mField, length);
        data.SetName(mField);
    }
    Seek(lengthField);
    ReadExactly(mField, 4);
    data.SetLength(BigEndian32(mField, 0));
    data.SetOffset(Offset32(lengthField + 4));
    return data;
}

GMacResourceData GMacResource::GetDataAtIndex(const GMacResourceType& type, int32_t index)
{
    ReadMap();
    const int64_t at = int64_t(type.GetOffset()) + int64_t(cReferenceSize) * index;
    if (at < 0)
        UnexpectedEnd();
    Seek(uint64_t(at));
    ReadExactly(mField, cReferenceSize);
    const GBuffer entry(mField);
    return ReadReference(entry, 0);
}

GMacResourceData GMacResource::GetDataAtIndex(uint32_t code, int32_t index)
{
    return GetDataAtIndex(GetType(code), index);
}

GMacResourceData GMacResource::GetData(const GMacResourceType& type, int16_t id)
{
    // The ids are compared in one pass over the reference list; only the
    // entry found is read further.
    ReadMap();
    int32_t left = type.GetNumItems();
    if (left <= 0)
        return GMacResourceData();
    Seek(type.GetOffset());
    GBuffer entries;
    while (left > 0) {
        const int32_t n = left < cEntriesPerRead ? left : int32_t(cEntriesPerRead);
        ReadAvailable(entries, n * cReferenceSize);
        const int32_t whole = entries.GetLength() / cReferenceSize;
        for (int32_t i = 0; i < whole; ++i)
            if (int16_t(BigEndian16(entries, i * cReferenceSize)) == id)
                return ReadReference(entries, i * cReferenceSize);
        if (whole < n)
            UnexpectedEnd();
        left -= n;
    }
    return GMacResourceData();
}

GMacResourceData GMacResource::GetData(uint32_t code, int16_t id)
{
    return GetData(GetType(code), id);
}

bool GMacResource::operator==(GMacResource& other)
{
    ReadMap();
    other.ReadMap();
    return mHeader == other.mHeader && mMap == other.mMap;
}
