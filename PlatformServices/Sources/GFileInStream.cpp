#include "GFileInStream.h"

#include "GBuffer.h"
#include "GPathName.h"

namespace {

// Holds a file object's lock for a scope.
class FileLocker {
public:
    explicit FileLocker(const GFileBase<PWin32FileImp>& file) : mFile(file) { mFile.MutexLock(); }
    ~FileLocker() { mFile.MutexUnlock(); }
    FileLocker(const FileLocker&) = delete;
    FileLocker& operator=(const FileLocker&) = delete;

private:
    const GFileBase<PWin32FileImp>& mFile;
};

}  // namespace

GFileInStream::GFileInStream(const GPathName& path)
    : mFile(new GFileBase<PWin32FileImp>(path, false)), mPosition(0)
{
    mFile->Open(PWin32FileImp::cModeRead);
}

GFileInStream::GFileInStream(const FilePtr& file) : mFile(file), mPosition(0) {}

GFileInStream::GFileInStream(const GFileInStream& other)
    : GInStream(other), mFile(other.mFile), mPosition(other.mPosition)
{
}

GFileInStream& GFileInStream::operator=(const GFileInStream& other)
{
    mFile = other.mFile;
    mPosition = other.mPosition;
    return *this;
}

GFileInStream::~GFileInStream() = default;

GInStream* GFileInStream::CreateClone() const
{
    return new GFileInStream(*this);
}

int32_t GFileInStream::Read(GBuffer& out, int32_t max)
{
    FileLocker lock(*mFile);
    mFile->SetPos(mPosition);
    const int32_t count = mFile->Read(out, max);
    if (count == 0)
        return -1;
    mPosition += count;
    return count;
}

int64_t GFileInStream::Skip(int64_t n)
{
    if (n <= 0)
        return 0;
    const int64_t left = GetLength() - mPosition;
    const int64_t moved = n < left ? n : (left > 0 ? left : 0);
    mPosition += moved;
    return moved;
}

void GFileInStream::Reset()
{
    mPosition = 0;
}

int64_t GFileInStream::GetLength() const
{
    FileLocker lock(*mFile);
    return mFile->GetLength();
}
