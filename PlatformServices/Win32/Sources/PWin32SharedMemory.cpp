#include "PWin32SharedMemory.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "GSimpleException.h"
#include "GString.h"
#include "PWin32KernelErrors.h"

namespace {

const int32_t cOtherSize = 40168;

GBuffer NameOf(const GBuffer& prefix, const GBuffer& id)
{
    GBuffer name(prefix);
    name += id;
    return name;
}

}  // namespace

PWin32SharedMemory::PWin32SharedMemory(const GBuffer& prefix, const GBuffer& id)
    : mMapping(nullptr), mView(nullptr), mLength(0)
{
    mMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, NameOf(prefix, id));
    if (!mMapping)
        PWin32KernelErrors::Raise(GetError());
    MapWhole();
    mLength = int32_t(ReadSizeWord() - cOverhead);
}

PWin32SharedMemory::PWin32SharedMemory(const GBuffer& prefix, const GBuffer& id, int32_t length, bool& created)
    : mMapping(nullptr), mView(nullptr), mLength(0)
{
    created = false;
    const GBuffer name = NameOf(prefix, id);
    mMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mMapping) {
        if (length < 0 || length > INT32_MAX - cOverhead) {
            SetLastError(ERROR_INVALID_PARAMETER);
            PWin32KernelErrors::Raise(GetError());
        }
        mMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      DWORD(length + cOverhead), name);
        if (!mMapping)
            PWin32KernelErrors::Raise(GetError());
        // A creator that raced this one may have won the name.
        created = GetLastError() != ERROR_ALREADY_EXISTS;
    }
    MapWhole();
    const uint32_t total = uint32_t(length) + cOverhead;
    if (created) {
        const unsigned char word[4] = {uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), uint8_t(total >> 24)};
        uint32_t stored;
        std::memcpy(&stored, word, sizeof word);
        // Published with one atomic store (the view is page-aligned), which
        // a process or thread that raced this one to the name reads.
        __atomic_store_n(reinterpret_cast<uint32_t*>(mView), stored, __ATOMIC_RELEASE);
    } else if (ReadSizeWord() != total) {
        Abandon(GSimpleException(cOtherSize));
    }
    mLength = length;
}

PWin32SharedMemory::~PWin32SharedMemory()
{
    Close();
}

void PWin32SharedMemory::MapWhole()
{
    mView = static_cast<unsigned char*>(MapViewOfFile(mMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!mView)
        Abandon(PWin32KernelErrors::Failure(GetError()));
}

uint32_t PWin32SharedMemory::ReadSizeWord()
{
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(mView, &region, sizeof region) != sizeof region)
        Abandon(PWin32KernelErrors::Failure(GetError()));
    const uint32_t word = WaitForSizeWord();
    if (word < uint32_t(cOverhead) || word > region.RegionSize || word > uint32_t(INT32_MAX))
        Abandon(GSimpleException(cOtherSize));
    return word;
}

// A new mapping is all zeros until its creator writes the size word, which a
// process that raced the creator to the name may not have seen yet: a zero
// word is waited for, a little, before it counts as the block's.
uint32_t PWin32SharedMemory::WaitForSizeWord() const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const uint32_t stored = __atomic_load_n(reinterpret_cast<const uint32_t*>(mView), __ATOMIC_ACQUIRE);
        unsigned char bytes[4];
        std::memcpy(bytes, &stored, sizeof bytes);
        const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                              uint32_t(bytes[3]) << 24;
        if (word != 0 || std::chrono::steady_clock::now() > deadline)
            return word;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PWin32SharedMemory::Close() noexcept
{
    if (mView && !UnmapViewOfFile(mView))
        PWin32KernelErrors::Report(GetError());
    if (mMapping && !CloseHandle(mMapping))
        PWin32KernelErrors::Report(GetError());
    mView = nullptr;
    mMapping = nullptr;
}

template <class Exception>
void PWin32SharedMemory::Abandon(const Exception& exception)
{
    Close();
    throw exception;
}

int32_t PWin32SharedMemory::GetLength() const
{
    return mLength;
}

int32_t PWin32SharedMemory::Bounded(int32_t offset, int32_t count) const
{
    if (offset < 0 || count <= 0 || offset >= mLength)
        return 0;
    return count < mLength - offset ? count : mLength - offset;
}

int32_t PWin32SharedMemory::Read(int32_t offset, void* destination, int32_t count) const
{
    const int32_t n = Bounded(offset, count);
    if (n > 0)
        std::memcpy(destination, mView + cOverhead + offset, size_t(n));
    return n;
}

int32_t PWin32SharedMemory::Write(int32_t offset, const void* source, int32_t count)
{
    const int32_t n = Bounded(offset, count);
    if (n > 0)
        std::memcpy(mView + cOverhead + offset, source, size_t(n));
    return n;
}

bool PWin32SharedMemory::Exists(const GBuffer& prefix, const GBuffer& id)
{
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, NameOf(prefix, id));
    if (!mapping)
        return false;
    CloseHandle(mapping);
    return true;
}

int32_t PWin32SharedMemory::GetMaxIDSize()
{
    return MAX_PATH;
}

GString PWin32SharedMemory::GetError() const
{
    return PWin32KernelErrors::LastErrorText();
}
