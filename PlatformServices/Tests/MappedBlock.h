#pragma once
// Shared memory blocks read and written through the stand-in's own mapping
// calls, never through the classes under test.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace IPCTests {

// A shared memory block as the stand-in maps it: offsets count from the
// usable area, after the 4-byte size word.
class MappedBlock {
public:
    explicit MappedBlock(const std::string& name)
    {
        mMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        if (mMapping)
            mView = static_cast<unsigned char*>(MapViewOfFile(mMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    }
    ~MappedBlock()
    {
        if (mView)
            UnmapViewOfFile(mView);
        if (mMapping)
            CloseHandle(mMapping);
    }
    MappedBlock(const MappedBlock&) = delete;
    MappedBlock& operator=(const MappedBlock&) = delete;

    static bool Exists(const std::string& name)
    {
        HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
        if (mapping)
            CloseHandle(mapping);
        return mapping != nullptr;
    }

    bool IsOpen() const { return mView != nullptr; }
    int32_t SizeWord() const { return RawWord(mView); }
    int32_t Word(int32_t offset) const { return RawWord(mView + 4 + offset); }
    void SetSizeWord(int32_t value) { SetWord(-4, value); }
    void SetWord(int32_t offset, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mView[4 + offset + i] = uint8_t(uint32_t(value) >> (8 * i));
    }
    std::string Bytes(int32_t offset, int32_t n) const
    {
        return std::string(reinterpret_cast<const char*>(mView + 4 + offset), size_t(n));
    }
    void SetBytes(int32_t offset, const std::string& bytes) { std::memcpy(mView + 4 + offset, bytes.data(), bytes.size()); }
    // The {process id, registration id} entries of a registration table
    // whose entries take that many bytes.
    std::vector<std::pair<int32_t, int32_t>> Entries(int32_t entrySize = 8) const
    {
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (int32_t at = 12; at < Word(8); at += entrySize)
            entries.emplace_back(Word(at), Word(at + 4));
        return entries;
    }

private:
    static int32_t RawWord(const unsigned char* p)
    {
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }

    HANDLE mMapping = nullptr;
    unsigned char* mView = nullptr;
};

// Little-endian words, for records written by hand.
inline std::string Words(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes += char(uint8_t(uint32_t(value) >> (8 * i)));
    return bytes;
}

}  // namespace IPCTests
