#include "PWinForkOutStream.h"

#include "GBuffer.h"
#include "PWinForkStreamName.h"

PWinForkOutStream::PWinForkOutStream(const GPathName& file, const GString& forkName)
    : mFile(file), mForkName(forkName), mTotal(0), mHandle(nullptr)
{
}

PWinForkOutStream::~PWinForkOutStream()
{
    if (mHandle)
        CloseHandle(mHandle);
}

bool PWinForkOutStream::Open()
{
    if (mHandle)
        return true;
    const std::u16string name = PWinForkStreamName::Of(mFile, mForkName);
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    mHandle = handle;
    return true;
}

int32_t PWinForkOutStream::Write(const GBuffer& data)
{
    if (!Open())
        return -1;
    DWORD written = 0;
    if (!WriteFile(mHandle, data.GetRawData(), DWORD(data.GetLength()), &written, nullptr) || written == 0)
        return -1;
    mTotal += written;
    return int32_t(written);
}
