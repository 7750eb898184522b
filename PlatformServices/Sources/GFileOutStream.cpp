#include "GFileOutStream.h"

#include "GBuffer.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

GFileOutStream::GFileOutStream(const GPathName& path, bool replace)
    : mFile(new File(path, false)), mHandedOver(false)
{
    typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;
    if (!FileSystem::FileExists(path))
        FileSystem::CreateFile(path);
    // Writing with creation, and with replacement of the content.
    const int32_t create = PWin32FileImp::cModeWrite | PWin32FileImp::cModeOpenAlways;
    mFile->Open(replace ? create | PWin32FileImp::cModeCreateAlways : create);
}

GFileOutStream::GFileOutStream(File* file) : mFile(file), mHandedOver(false)
{
    mFile.Release();
    mFile->SetPos(0);
}

GFileOutStream::GFileOutStream(const GAutoPtr<File>& file) : mFile(file), mHandedOver(false)
{
    mFile->SetPos(0);
}

GFileOutStream::GFileOutStream(const GFileOutStream& other)
    : GOutStream(other), mFile(other.mFile), mHandedOver(false)
{
    other.mHandedOver = true;
}

GFileOutStream& GFileOutStream::operator=(const GFileOutStream& other)
{
    if (this == &other)
        return *this;
    mFile = other.mFile;
    mHandedOver = false;
    other.mHandedOver = true;
    return *this;
}

GFileOutStream::~GFileOutStream()
{
    if (!mFile.Owns() && !mHandedOver && mFile.Get())
        mFile->Flush();
}

int32_t GFileOutStream::Write(const GBuffer& data)
{
    return mFile->Write(data);
}

int64_t GFileOutStream::Skip(int64_t n)
{
    // A negative count would put the position before the start of the file.
    if (n <= 0)
        return 0;
    mFile->SetPos(mFile->GetPos() + n);
    return n;
}

void GFileOutStream::Reset()
{
    mFile->SetPos(0);
}

void GFileOutStream::Flush()
{
    mFile->Flush();
}

int64_t GFileOutStream::GetLength() const
{
    return mFile->GetLength();
}
