/*
 * Creates a uniquely named file in the system's temporary folder from a pattern. The destructor
 * removes it unless OpenForReading has handed it to a reader stream, after which the file outlives
 * this object.
 */
#include "GJPXTemporaryFile.h"

#include "GFileInStream.h"
#include "GFileSystemBase.h"
#include "GFileType.h"
#include "PWin32FileSystemImp.h"

namespace {
using FileSystem = GFileSystemBase<PWin32FileSystemImp>;
const int32_t cTemporaryFolder = -2;
const int32_t cTemporaryFileType = 9;
}  // namespace

GJPXTemporaryFile::GJPXTemporaryFile(const char* pattern) : mHandedOver(false)
{
    GPathName name = FileSystem::GetSpecialPath(cTemporaryFolder);
    name /= GPathName(pattern);
    FileSystem::CreateUniqueFile(name, mPath, GFileType::GetFromUserID(cTemporaryFileType));
}

GJPXTemporaryFile::~GJPXTemporaryFile()
{
    if (!mHandedOver)
        FileSystem::TryToRemoveFile(mPath);
}

GInStream* GJPXTemporaryFile::OpenForReading()
{
    GFileInStream::FilePtr file(new GFileBase<PWin32FileImp>(mPath, true));
    // The flag is set before Open, so from here on the destructor leaves the file in place.
    mHandedOver = true;
    file->Open(1);
    return new GFileInStream(file);
}
