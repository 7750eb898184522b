// The resource directory of a PE32 or PE32+ image, walked to its version
// resource. Offsets come from the file, so each is checked before it is used:
// 64-bit arithmetic, every structure read whole or not at all, every relative
// address inside one section's raw data.
#include <cstring>

#include "StandInVersionInfo.h"
#include "winerror.h"

namespace StandIn {

namespace {

const uint16_t kPe32 = 0x10B;
const uint16_t kPe32Plus = 0x20B;
const uint32_t kVersionType = 16;
const uint32_t kResourceDirectory = 2;
const uint32_t kHighBit = 0x80000000u;
// Windows loads no image with more sections than this.
const uint32_t kMaxSections = 96;

uint16_t Word16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t Word32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

struct Section {
    uint32_t address;
    uint32_t rawSize;
    uint32_t rawOffset;
};

class PeImage {
public:
    explicit PeImage(const ImageSource& image) : mImage(image) {}

    // Reads the headers and the section table; the resource directory's
    // address is 0 when the image has none.
    DWORD ReadHeaders()
    {
        uint8_t dos[64];
        if (!mImage.ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
            return ERROR_BAD_EXE_FORMAT;
        const uint64_t pe = Word32(dos + 0x3C);
        uint8_t file[24];
        if (!mImage.ReadAt(pe, file, sizeof file) || std::memcmp(file, "PE\0\0", 4) != 0)
            return ERROR_BAD_EXE_FORMAT;
        const uint32_t sections = Word16(file + 6);
        const uint32_t optionalSize = Word16(file + 20);
        const uint64_t optional = pe + 24;
        if (sections > kMaxSections || !ReadResourceDirectory(optional, optionalSize))
            return ERROR_BAD_EXE_FORMAT;
        return ReadSections(optional + optionalSize, sections);
    }

    uint32_t ResourceAddress() const { return mResourceAddress; }

    // Reads `count` bytes at a relative address that lies in one section's
    // raw data.
    bool ReadAddress(uint64_t address, void* out, size_t count) const
    {
        for (const Section& section : mSections) {
            if (address < section.address || address + count > uint64_t(section.address) + section.rawSize)
                continue;
            return mImage.ReadAt(uint64_t(section.rawOffset) + (address - section.address), out, count);
        }
        return false;
    }

private:
    bool ReadResourceDirectory(uint64_t optional, uint32_t optionalSize)
    {
        uint8_t magic[2];
        if (optionalSize < 2 || !mImage.ReadAt(optional, magic, 2))
            return false;
        uint32_t countOffset = 0;
        if (Word16(magic) == kPe32)
            countOffset = 92;
        else if (Word16(magic) == kPe32Plus)
            countOffset = 108;
        else
            return false;
        const uint32_t entryOffset = countOffset + 4 + 8 * kResourceDirectory;
        uint8_t count[4];
        if (optionalSize < countOffset + 4 || !mImage.ReadAt(optional + countOffset, count, 4))
            return false;
        if (Word32(count) <= kResourceDirectory || optionalSize < entryOffset + 8)
            return true;  // no resource directory
        uint8_t entry[8];
        if (!mImage.ReadAt(optional + entryOffset, entry, sizeof entry))
            return false;
        mResourceAddress = Word32(entry);
        return true;
    }

    DWORD ReadSections(uint64_t table, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t header[40];
            if (!mImage.ReadAt(table + 40 * uint64_t(i), header, sizeof header))
                return ERROR_BAD_EXE_FORMAT;
            mSections.push_back(Section{Word32(header + 12), Word32(header + 16), Word32(header + 20)});
        }
        return ERROR_SUCCESS;
    }

    const ImageSource& mImage;
    uint32_t mResourceAddress = 0;
    std::vector<Section> mSections;
};

// One level of the resource directory, read relative to its start.
class ResourceDirectory {
public:
    ResourceDirectory(const PeImage& image) : mImage(image) {}

    // The entry of a directory at `offset`: the first one (`id` < 0) or the
    // first with that numeric id. `target` is the entry's offset word.
    bool Entry(uint32_t offset, int64_t id, uint32_t& target) const
    {
        uint8_t header[16];
        if (!Read(offset, header, sizeof header))
            return false;
        const uint32_t count = uint32_t(Word16(header + 12)) + Word16(header + 14);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t entry[8];
            if (!Read(uint64_t(offset) + 16 + 8 * uint64_t(i), entry, sizeof entry))
                return false;
            const uint32_t name = Word32(entry);
            if (id < 0 || (!(name & kHighBit) && name == uint32_t(id))) {
                target = Word32(entry + 4);
                return true;
            }
        }
        return false;
    }

    bool Read(uint64_t offset, void* out, size_t count) const
    {
        return mImage.ReadAddress(uint64_t(mImage.ResourceAddress()) + offset, out, count);
    }

private:
    const PeImage& mImage;
};

// The type, name and language levels: type 16, its first name, that name's
// first language.
bool VersionDataEntry(const ResourceDirectory& directory, uint32_t& address, uint32_t& size)
{
    uint32_t target = 0;
    uint32_t offset = 0;
    const int64_t ids[] = {kVersionType, -1};
    for (int64_t id : ids) {
        if (!directory.Entry(offset, id, target) || !(target & kHighBit))
            return false;
        offset = target & ~kHighBit;
    }
    // The language level's entry leads to the data entry, not a directory.
    if (!directory.Entry(offset, -1, target) || (target & kHighBit))
        return false;
    uint8_t data[8];
    if (!directory.Read(target, data, sizeof data))
        return false;
    address = Word32(data);
    size = Word32(data + 4);
    return true;
}

}  // namespace

bool MemoryImage::ReadAt(uint64_t offset, void* out, size_t count) const
{
    if (offset > mSize || count > mSize - offset)
        return false;
    std::memcpy(out, mData + offset, count);
    return true;
}

DWORD FindVersionResource(const ImageSource& image, std::vector<uint8_t>& block)
{
    block.clear();
    PeImage pe(image);
    const DWORD headers = pe.ReadHeaders();
    if (headers != ERROR_SUCCESS)
        return headers;
    if (pe.ResourceAddress() == 0)
        return ERROR_RESOURCE_DATA_NOT_FOUND;
    const ResourceDirectory directory(pe);
    uint8_t root[16];
    if (!directory.Read(0, root, sizeof root))
        return ERROR_BAD_EXE_FORMAT;
    uint32_t address = 0, size = 0;
    if (!VersionDataEntry(directory, address, size))
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    // The block is as long as its root node says, and no longer than the data.
    uint8_t header[6];
    if (size < sizeof header || !pe.ReadAddress(address, header, sizeof header))
        return ERROR_BAD_EXE_FORMAT;
    const uint16_t length = Word16(header);
    if (length < sizeof header || length > size)
        return ERROR_BAD_EXE_FORMAT;
    block.resize(length);
    if (!pe.ReadAddress(address, block.data(), block.size())) {
        block.clear();
        return ERROR_BAD_EXE_FORMAT;
    }
    return ERROR_SUCCESS;
}

}  // namespace StandIn
