/*
 * Writes one extracted file under a temporary name beside its target, through ZipReplace, and
 * moves it into place on Commit. Open must come first; Cancel or the destructor removes the
 * unfinished file.
 */
#include "ZipTargetFile.h"

namespace Quorvel {

ZipTargetFile::ZipTargetFile(const QString& targetPath) : mReplace(targetPath) {}

ZipTargetFile::~ZipTargetFile()
{
    Cancel();
}

bool ZipTargetFile::Open()
{
    if (!mReplace.Begin(ZipReplace::cEmpty))
        return false;
    mFile.setFileName(mReplace.NewPath());
    if (mFile.open(QIODevice::WriteOnly))
        return true;
    Cancel();
    return false;
}

bool ZipTargetFile::Write(const char* data, int64_t size)
{
    return mFile.isOpen() && mFile.write(data, size) == size;
}

bool ZipTargetFile::Commit(bool keepReplaced)
{
    if (!mFile.isOpen())
        return false;
    // Closing flushes buffered data, so a late write failure shows only in error() afterwards.
    mFile.close();
    if (mFile.error() != QFile::NoError) {
        Cancel();
        return false;
    }
    return mReplace.Commit(keepReplaced);
}

void ZipTargetFile::Cancel()
{
    mFile.close();
    mReplace.Cancel();
}

}  // namespace Quorvel
