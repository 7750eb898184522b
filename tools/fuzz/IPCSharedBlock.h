#pragma once
// The usable bytes of a named shared memory block, mapped through the
// stand-in's own calls, so that a fuzz target writes its input where another
// process would.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

class IPCSharedBlock {
public:
    explicit IPCSharedBlock(const std::string& name)
    {
        HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        mView = mapping ? static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
        if (!mView)
            std::abort();
    }

    // The input over the area, zeros after it.
    void Fill(const uint8_t* data, size_t size, size_t area)
    {
        const size_t n = size < area ? size : area;
        std::memcpy(mView + 4, data, n);
        std::memset(mView + 4 + n, 0, area - n);
    }
    int32_t Word(int32_t offset) const
    {
        const unsigned char* p = mView + 4 + offset;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }

private:
    unsigned char* mView;
};
