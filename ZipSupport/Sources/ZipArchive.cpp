/*
 * Wraps a minizip handle for one archive path; the handle opens on first need and closes in the
 * destructor. StartIterate, Next, AtEnd and StopIterate move an index over the entries, decoding
 * each name and keeping its entry info for the extraction calls, which act on the current entry.
 * Disk extraction checks that targets lie inside the destination, reads through a reader that
 * applies the password and size limits, and commits a temporary file only at the end. Each failure
 * leaves a translated message in LastError. The name list and first-match helpers restart the
 * iteration from the first entry.
 */
#include "ZipArchive.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>

#include "ILogInterface.h"
#include "ZipEntryReader.h"
#include "ZipFileFunctions.h"
#include "ZipLimits.h"
#include "ZipMadeFolders.h"
#include "ZipNameField.h"
#include "ZipPermissions.h"
#include "ZipTargetFile.h"
#include "ZipTargetPath.h"
#include "ZipTraditionalCipher.h"

namespace Quorvel {

namespace {

// Size of each read, and of each growth step when extracting to memory.
const int kCopySize = 64 * 1024;
// Name and extra-field lengths above this read as damage, which also keeps the int conversions and
// the one-byte-larger buffers in range.
const uLong kMaxNameOrExtraLength = 0x10000;
// What a QByteArray can hold, with room for one more piece.
const uint64_t kMaxMemoryEntrySize = 0x7F000000;
// Deflate gives at most about 1032 bytes per compressed byte: a reservation
// never trusts a stated size beyond that.
const uint64_t kMaxDeflateRatio = 1032;

QString Location(const char* operation)
{
    // Builds the location text passed with each log message.
    return QStringLiteral("Quorvel::ZipArchive::") + QLatin1String(operation);
}

}  // namespace

ZipArchive::ZipArchive(const QString& archivePath)
    : mArchivePath(QDir::toNativeSeparators(archivePath)),
      mLastError(tr("No last error, the user should not get this message."))
{
}

ZipArchive::~ZipArchive()
{
    CloseArchive();
}

bool ZipArchive::OpenArchive()
{
    // A second call reuses the open handle.
    if (mArchive)
        return true;
    zlib_filefunc64_def functions;
    ZipFileFunctions::Fill(&functions);
    const QByteArray path = ZipFileFunctions::WidePath(mArchivePath);
    mArchive = unzOpen2_64(path.constData(), &functions);
    if (!mArchive) {
        log_assert(QStringLiteral("Can't open zip archive: ") + mArchivePath,
                   Location("OpenArchive"));
        return false;
    }
    return true;
}

int ZipArchive::StartIterate()
{
    // Index and count are reset before opening, so any failure below leaves AtEnd true and returns
    // 0.
    mIndex = 0;
    mCount = 0;
    mCurrentName = QString();
    if (!OpenArchive())
        return 0;
    unz_global_info64 global{};
    // A count above the limit reads as a damaged directory.
    if (unzGetGlobalInfo64(mArchive, &global) != UNZ_OK ||
        global.number_entry > ZipLimits::GetInstance().EntryCount() ||
        global.number_entry > uint64_t(INT32_MAX)) {
        log_assert(QStringLiteral("Error with zipfile in unzGetGlobalInfo"),
                   Location("StartIterate"));
        return 0;
    }
    // The checks above keep this narrowing exact.
    mCount = int32_t(global.number_entry);
    if (mCount <= 0)
        return mCount;
    if (unzGoToFirstFile(mArchive) != UNZ_OK)
        log_assert(QStringLiteral("Error with zipfile in unzGoToFirstFile"),
                   Location("StartIterate"));
    // If the entry info cannot be read, the name stays null and ExtractCurrent then refuses the
    // entry.
    DecodeCurrentName();
    return mCount;
}

bool ZipArchive::Next()
{
    // The index never passes mCount, so calls past the end keep AtEnd true.
    if (mIndex < mCount)
        ++mIndex;
    if (mIndex >= mCount)
        return false;
    if (unzGoToNextFile(mArchive) != UNZ_OK) {
        log_assert(QStringLiteral("Error with zipfile in unzGoToNextFile"), Location("Next"));
        // There is no current entry now: nothing may be read under this index.
        mCurrentName = QString();
        return false;
    }
    return DecodeCurrentName();
}

bool ZipArchive::AtEnd() const
{
    return mIndex >= mCount;
}

int ZipArchive::CurrentIndex() const
{
    return mIndex;
}

void ZipArchive::StopIterate()
{
    // The handle stays open; a later StartIterate starts again from the first entry.
    mIndex = mCount;
}

QString ZipArchive::CurrentFileName() const
{
    return mCurrentName;
}

const QString& ZipArchive::LastError() const
{
    return mLastError;
}

bool ZipArchive::DecodeCurrentName()
{
    // The name is cleared first, so any failure below leaves a null name that the extraction calls
    // reject.
    mCurrentName = QString();
    if (!mArchive ||
        unzGetCurrentFileInfo64(mArchive, &mEntryInfo, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        mEntryInfo.size_filename > kMaxNameOrExtraLength ||
        mEntryInfo.size_file_extra > kMaxNameOrExtraLength)
        return false;
    const int nameLength = int(mEntryInfo.size_filename);
    const int extraLength = int(mEntryInfo.size_file_extra);
    // The first info call read only the lengths; the name buffer is one byte larger to hold a
    // terminator. A 10-byte name gets an 11-byte buffer and is cut back to 10.
    QByteArray name(nameLength + 1, '\0');
    QByteArray extra(extraLength + 1, '\0');
    if (unzGetCurrentFileInfo64(mArchive, &mEntryInfo, name.data(), uLong(nameLength + 1),
                                extra.data(), uLong(extraLength), nullptr, 0) != UNZ_OK)
        return false;
    name.truncate(nameLength);
    extra.truncate(extraLength);
    // Decoding gets the raw name bytes together with the extra field.
    mCurrentName = ZipNameField::DecodeName(name, extra);
    return true;
}

bool ZipArchive::ExtractCurrent(const QString& folder, const QString& password,
                                const void* reserved)
{
    Q_UNUSED(reserved);
    // Cleared so that an earlier entry's aside path is never reported for this one.
    mReplacedAside.clear();
    const QString name = QString(mCurrentName).replace(u'\\', u'/');
    if (!mArchive || mIndex >= mCount || mCurrentName.isNull()) {
        mLastError = tr("Can't read file %1 from %2. %2 is probably corrupt.")
                         .arg(name, mArchivePath);
        return false;
    }
    if (ZipTargetPath::LeadsOutside(name)) {
        mLastError = tr("Can't extract %1: its name leads outside the destination folder.")
                         .arg(name);
        return false;
    }
    const QString leaf = name.mid(name.lastIndexOf(u'/') + 1);
    // An entry is a folder when its name ends in a slash, as with "docs/", or when its attributes
    // carry the folder bit.
    if (leaf.isEmpty() || (mEntryInfo.external_fa & ZipPermissions::cFolderAttribute))
        return ExtractFolder(folder, name);
    return ExtractFile(folder, name, ZipTraditionalCipher::PasswordBytes(password));
}

bool ZipArchive::ExtractFolder(const QString& folder, const QString& name)
{
    QString path = name;
    // "a/b//" becomes "a/b"; a name made only of slashes becomes ".", the destination itself.
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        path = QStringLiteral(".");
    const QDir destination(folder);
    const QString absolute = QDir::cleanPath(destination.absoluteFilePath(path));
    if (!ZipTargetPath::LiesInside(destination.absolutePath(), absolute)) {
        mLastError = tr("Can't extract %1: its name leads outside the destination folder.")
                         .arg(name);
        return false;
    }
    // mkpath also makes any missing parent folders.
    if (!destination.mkpath(path)) {
        mLastError = tr("Can't create folder %1.").arg(absolute);
        return false;
    }
    AddPermissions(absolute);
    return true;
}

bool ZipArchive::ExtractFile(const QString& folder, const QString& name,
                             const QByteArray& password)
{
    const QDir destination(folder);
    // A relative name resolves against the destination, so the inside check sees the real target.
    const QFileInfo target(destination, name);
    const QString targetPath = target.absoluteFilePath();
    if (!ZipTargetPath::LiesInside(destination.absolutePath(), targetPath)) {
        mLastError = tr("Can't extract %1: its name leads outside the destination folder.")
                         .arg(name);
        return false;
    }

    // The entry opens first: a wrong password or a size above the limit
    // fails before anything is made.
    ZipEntryReader reader(mArchive);
    const ZipEntryReader::Status opened =
        reader.Open(mEntryInfo, password, ZipLimits::GetInstance().DiskEntrySize());
    if (opened == ZipEntryReader::cWrongPassword) {
        mLastError = tr("Wrong or missing password for %1.").arg(name);
        return false;
    }
    if (opened != ZipEntryReader::cOk) {
        mLastError = tr("Can't read file %1 from %2. %2 is probably corrupt.")
                         .arg(name, mArchivePath);
        return false;
    }

    // Folders made for the entry go again when it fails, after its new file.
    const QString parent = destination.absoluteFilePath(target.path());
    ZipMadeFolders madeFolders;
    if (!QFileInfo(parent).isDir() && !madeFolders.Make(parent)) {
        mLastError = tr("Can't create folder %1.").arg(parent);
        return false;
    }
    // An earlier entry's folder is never replaced by a file.
    ZipTargetFile file(targetPath);
    if (target.isDir() || !file.Open()) {
        mLastError = tr("Can't write in %1.").arg(targetPath);
        return false;
    }

    // Written under a temporary name and put in place only after the checks,
    // so a failure leaves no partial file and an existing target unchanged.
    QByteArray buffer(kCopySize, Qt::Uninitialized);
    for (;;) {
        // A negative count is a read error and 0 is the end of the entry.
        const int64_t n = reader.Read(buffer.data(), buffer.size());
        if (n < 0) {
            mLastError = tr("Can't read from %1").arg(mArchivePath);
            return false;
        }
        if (n == 0)
            break;
        if (!file.Write(buffer.constData(), n)) {
            mLastError = tr("Can't write to %1.").arg(targetPath);
            return false;
        }
    }
    // The file is committed only after the reader closes without error.
    if (reader.Close() != ZipEntryReader::cOk) {
        mLastError = tr("Can't close current file %1.").arg(name);
        return false;
    }
    if (!file.Commit(mKeepReplaced)) {
        mLastError = tr("Can't write to %1.").arg(targetPath);
        return false;
    }
    madeFolders.Keep();
    // Empty when the commit replaced no existing file.
    mReplacedAside = file.ReplacedAside();
    AddPermissions(targetPath);
    return true;
}

void ZipArchive::AddPermissions(const QString& path) const
{
    // Permissions are only added to the current ones, never taken away.
    const QFile::Permissions added =
        ZipPermissions::permissionsFromAttributes(uint32_t(mEntryInfo.external_fa));
    if (added)
        QFile::setPermissions(path, QFile::permissions(path) | added);
}

QByteArray ZipArchive::ExtractCurrentToMemory(const QString& password)
{
    const QString location = Location("ExtractCurrentToMemory");
    ZipEntryReader reader(mArchive);
    // The smaller of the configured limit and kMaxMemoryEntrySize.
    const uint64_t limit =
        std::min(ZipLimits::GetInstance().MemoryEntrySize(), kMaxMemoryEntrySize);
    if (!mArchive || mIndex >= mCount || mCurrentName.isNull() ||
        reader.Open(mEntryInfo, ZipTraditionalCipher::PasswordBytes(password), limit) != ZipEntryReader::cOk) {
        log_assert(QStringLiteral("Error with zipfile in unzOpenCurrentFilePassword"), location);
        return QByteArray();
    }
    QByteArray data;
    int64_t n = 0;
    try {
        // With 1000 compressed bytes and a stated 10 GB, the reservation is 1000 × 1032 + 65536 =
        // 1097536 bytes.
        data.reserve(int(std::min<uint64_t>(
            reader.StatedSize(), mEntryInfo.compressed_size * kMaxDeflateRatio + kCopySize)));
        for (;;) {
            const int filled = data.size();
            // The array grows by one piece, takes the read, then shrinks to the bytes actually
            // read; a negative count adds nothing.
            data.resize(filled + kCopySize);
            n = reader.Read(data.data() + filled, kCopySize);
            data.resize(filled + int(std::max<int64_t>(n, 0)));
            if (n <= 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        log_assert(QStringLiteral("Error in writing extracted file"), location);
        // Allocation failure yields the same empty result as every other failure, so an empty
        // array cannot be told apart from an empty entry.
        return QByteArray();
    }
    if (n < 0) {
        log_assert(QStringLiteral("Error with zipfile in unzReadCurrentFile"), location);
        return QByteArray();
    }
    if (reader.Close() != ZipEntryReader::cOk) {
        log_assert(QStringLiteral("Error with zipfile in unzCloseCurrentFile"), location);
        return QByteArray();
    }
    return data;
}

QByteArray ZipArchive::ExtractFirstMatchToMemory(const QRegExp& pattern, const QString& password)
{
    // The search starts from the first entry, and a match leaves the iteration on that entry.
    StartIterate();
    while (mIndex < mCount) {
        // exactMatch requires the whole name to match.
        if (pattern.exactMatch(mCurrentName))
            return ExtractCurrentToMemory(password);
        Next();
    }
    return QByteArray();
}

QStringList ZipArchive::FileNames()
{
    QStringList names;
    // The iteration is left at the end after listing.
    StartIterate();
    while (mIndex < mCount) {
        names.append(mCurrentName);
        Next();
    }
    return names;
}

void ZipArchive::KeepReplacedFiles(bool keep)
{
    // ExtractFile reads this when it commits each file.
    mKeepReplaced = keep;
}

const QString& ZipArchive::ReplacedAside() const
{
    return mReplacedAside;
}

int ZipArchive::CloseArchive()
{
    // Returns UNZ_OK when nothing is open; the handle is cleared so OpenArchive can open it again.
    if (!mArchive)
        return UNZ_OK;
    const int result = unzClose(mArchive);
    mArchive = nullptr;
    return result;
}

}  // namespace Quorvel
