#include "ZipTargetFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace Quorvel {

namespace {

const int kNameAttempts = 16;
// Enough of the target's name to tell what a leftover was, short enough to
// keep the temporary name within the file system's limit.
const int kLeafInName = 100;

}  // namespace

ZipTargetFile::ZipTargetFile(const QString& targetPath) : mTargetPath(targetPath) {}

ZipTargetFile::~ZipTargetFile()
{
    Cancel();
}

bool ZipTargetFile::Open()
{
    const QFileInfo target(mTargetPath);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Hidden, beside the target, never an existing file's name.
        mFile.setFileName(target.path() + "/." + target.fileName().left(kLeafInName) + "." +
                          QString::number(QRandomGenerator::global()->generate(), 36) +
                          ".part");
        if (mFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (target.exists() && !target.isSymLink())
                mFile.setPermissions(QFile::permissions(mTargetPath));
            return true;
        }
        // Only a clash of names is worth another try.
        if (!QFileInfo::exists(mFile.fileName()))
            break;
    }
    mFile.setFileName(QString());
    return false;
}

bool ZipTargetFile::Write(const char* data, int64_t size)
{
    return mFile.isOpen() && mFile.write(data, size) == size;
}

bool ZipTargetFile::Commit()
{
    if (!mFile.isOpen())
        return false;
    mFile.close();
    if (mFile.error() != QFile::NoError) {
        Cancel();
        return false;
    }
    // The C library's rename replaces the target in one step (POSIX); a
    // Windows build does this with MoveFileEx and MOVEFILE_REPLACE_EXISTING.
    if (std::rename(QFile::encodeName(mFile.fileName()).constData(),
                    QFile::encodeName(mTargetPath).constData()) != 0) {
        Cancel();
        return false;
    }
    mFile.setFileName(QString());
    return true;
}

void ZipTargetFile::Cancel()
{
    if (mFile.fileName().isEmpty())
        return;
    mFile.close();
    mFile.remove();
    mFile.setFileName(QString());
}

}  // namespace Quorvel
