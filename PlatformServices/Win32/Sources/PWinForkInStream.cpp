#include "PWinForkInStream.h"

#include <algorithm>

#include "GBuffer.h"
#include "PWinForkStreamName.h"

PWinForkInStream::PWinForkInStream(const GPathName& file, const GString& forkName)
    : mFile(file), mForkName(forkName), mPosition(0), mHandle(nullptr)
{
}

PWinForkInStream::~PWinForkInStream()
{
    if (mHandle)
        CloseHandle(mHandle);
}

bool PWinForkInStream::Open()
{
    if (mHandle)
        return true;
    const std::u16string name = PWinForkStreamName::Of(mFile, mForkName);
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    mHandle = handle;
    return true;
}

GInStream* PWinForkInStream::CreateClone() const
{
    PWinForkInStream* clone = new PWinForkInStream(mFile, mForkName);
    clone->Skip(mPosition);
    return clone;
}

int32_t PWinForkInStream::Read(GBuffer& out, int32_t max)
{
    DWORD got = 0;
    if (!Open() || max <= 0) {
        out.Clear();
        return -1;
    }
    out.SetLength(max);
    if (!ReadFile(mHandle, out.GetWritePtr(), DWORD(max), &got, nullptr) || got == 0) {
        out.Clear();
        return -1;
    }
    out.SetLength(int32_t(got));
    mPosition += got;
    return int32_t(got);
}

int64_t PWinForkInStream::Skip(int64_t n)
{
    if (!Open())
        return -1;
    if (n <= 0)
        return 0;
    const int64_t move = std::max<int64_t>(0, std::min(n, GetLength() - mPosition));
    LARGE_INTEGER distance;
    distance.QuadPart = move;
    LARGE_INTEGER now;
    if (!SetFilePointerEx(mHandle, distance, &now, FILE_CURRENT))
        return -1;
    const int64_t moved = now.QuadPart - mPosition;
    mPosition = now.QuadPart;
    return moved;
}

void PWinForkInStream::Reset()
{
    if (!Open())
        return;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (SetFilePointerEx(mHandle, start, nullptr, FILE_BEGIN))
        mPosition = 0;
}

int64_t PWinForkInStream::GetLength()
{
    LARGE_INTEGER size;
    if (!Open() || !GetFileSizeEx(mHandle, &size))
        return 0;
    return size.QuadPart;
}
