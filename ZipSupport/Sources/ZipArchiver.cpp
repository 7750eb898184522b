#include "ZipArchiver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "ILogInterface.h"
#include "ZipEntryWriter.h"
#include "ZipFileFunctions.h"
#include "ZipReplace.h"
#include "ZipTraditionalCipher.h"

namespace Quorvel {

namespace {

// Sources are read through a buffer of this size, once for the checksum
// pass (with a password) and once for the copy.
const int kBufferSize = 4096;

QString Location(const char* operation)
{
    return QStringLiteral("Quorvel::ZipArchiver::") + QLatin1String(operation);
}

}  // namespace

ZipArchiver::ZipArchiver(const QString& archivePath)
    : mArchivePath(QDir::toNativeSeparators(archivePath))
{
}

ZipArchiver::~ZipArchiver()
{
    // An unfinished replacement is closed only to be removed: the old
    // archive stays.
    if (mArchive && mReplace)
        zipClose(mArchive, nullptr);
}

bool ZipArchiver::StartWriting(bool append, const QString& password, int level)
{
    mUsePassword = !password.isEmpty();
    mPassword = password;
    mLevel = level;
    mArchiveFailed = false;
    mReplace.reset();
    // Through a link, the archive it leads to is the one written; the link
    // stays a link.
    const QString archive = ZipReplace::StoredFile(mArchivePath);
    if (archive.isEmpty()) {
        log_assert(QStringLiteral("Error opening file: ") + mArchivePath, Location("StartWriting"));
        return false;
    }
    const bool exists = QFileInfo::exists(archive);
    if (exists) {
        mReplace.reset(new ZipReplace(archive));
        if (!mReplace->Begin(append ? ZipReplace::cCopyOfTarget : ZipReplace::cEmpty)) {
            mReplace.reset();
            log_assert(QStringLiteral("Error opening file: ") + mArchivePath,
                       Location("StartWriting"));
            return false;
        }
    }
    const int mode = append && exists ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
    zlib_filefunc64_def functions;
    ZipFileFunctions::Fill(&functions);
    const QByteArray path =
        ZipFileFunctions::WidePath(mReplace ? mReplace->NewPath() : archive);
    mArchive = zipOpen2_64(path.constData(), mode, nullptr, &functions);
    if (!mArchive) {
        mReplace.reset();
        log_assert(QStringLiteral("Error opening file: ") + mArchivePath,
                   Location("StartWriting"));
        return false;
    }
    return true;
}

bool ZipArchiver::AddFile(const QString& filePath, const QString& nameInZip)
{
    char buffer[kBufferSize];
    ZipEntryWriter writer(mArchive, mArchivePath, mLevel, mUsePassword,
                          ZipTraditionalCipher::PasswordBytes(mPassword), buffer, kBufferSize,
                          Location("AddFile"),
                          QStringLiteral("`anonymous-namespace'::getFileCrc"));
    const bool added =
        writer.Add(QFileInfo(filePath).absoluteFilePath(), nameInZip) == ZipEntryWriter::cAdded;
    mArchiveFailed |= writer.ArchiveFailed();
    return added;
}

bool ZipArchiver::AddFileWithFolders(const QString& filePath, const QString& nameInZip)
{
    const QString name = QString(nameInZip).replace(u'\\', u'/');
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    // Each folder level is a folder of its name in the temporary folder, so
    // that its entry has a folder's date and attributes.
    QDir temporary = QDir::temp();
    QString prefix;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        prefix += parts[i] + u'/';
        const bool made = !temporary.exists(parts[i]) && temporary.mkdir(parts[i]);
        const QString folder = temporary.filePath(parts[i]);
        // Never the data of a file that happens to bear the name.
        AddFile(QFileInfo(folder).isDir() ? folder : temporary.path(), prefix);
        if (made)
            temporary.rmdir(parts[i]);
    }
    return AddFile(filePath, name);
}

bool ZipArchiver::FinishWriting()
{
    const int result = zipClose(mArchive, nullptr);
    mArchive = nullptr;
    // A replacement takes the old archive's place only when whole.
    const std::unique_ptr<ZipReplace> replace = std::move(mReplace);
    if (result != ZIP_OK || (replace && (mArchiveFailed || !replace->Commit()))) {
        log_assert(QStringLiteral("Error in closing file: ") + mArchivePath,
                   Location("FinishWriting"));
        return false;
    }
    return true;
}

}  // namespace Quorvel
