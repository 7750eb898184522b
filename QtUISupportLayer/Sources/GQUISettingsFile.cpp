#include "GQUISettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <windows.h>

#include "FileHandler.h"
#include "GBQCFileName.h"
#include "GBQCLinkTarget.h"

namespace {

// Tries at names of their own before giving up on a folder full of clashes.
const int kCopyNameAttempts = 16;
// As much of the file's name as keeps the copy's name within every file
// system's 255-byte limit, so that a leftover tells what it was a copy of.
const int kNameBytesInCopyName = 100;

const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

// Win32 calls take every path in its long form, at any length.
QString LongForm(const QString& path)
{
    return Quorvel::FileHandler::GetInstance()->longFileName(path);
}

}  // namespace

GQUISettingsFile::GQUISettingsFile(const QString& path) : mFile(GBQCLinkTarget::finalTarget(path)) {}

GQUISettingsFile::~GQUISettingsFile()
{
    RemoveCopy();
}

bool GQUISettingsFile::SetValues(const QString& path, const Values& values)
{
    if (path.isEmpty())
        return false;
    GQUISettingsFile file(path);
    // A link to nothing or round a loop: nothing is written at either end.
    if (file.mFile.isEmpty())
        return false;
    return file.MakeCopy() && file.WriteCopy(values) && file.ReadsBackAsWritten() && file.InstallCopy();
}

// A new file of its own beside the file (never an existing one), holding the
// file's bytes and permissions; empty when there is no file yet. The folder is
// made when missing, as QSettings makes it.
bool GQUISettingsFile::MakeCopy()
{
    QByteArray bytes;
    QFile original(mFile);
    const bool exists = original.exists();
    if (exists) {
        if (!original.open(QIODevice::ReadOnly))
            return false;
        bytes = original.readAll();
        if (original.error() != QFile::NoError)
            return false;
    }
    const QFileInfo info(mFile);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QString stem = info.absolutePath() + QStringLiteral("/.") +
                         GBQCFileName::leftWithin(info.fileName(), kNameBytesInCopyName) + u'.';
    QFile copy;
    for (int attempt = 0; attempt < kCopyNameAttempts && mCopy.isEmpty(); ++attempt) {
        const QString token = QString::number(QRandomGenerator::global()->generate64(), 36);
        copy.setFileName(stem + token + QStringLiteral(".tmp"));
        if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            mCopy = mWritten = copy.fileName();
            mReadBack = stem + token + QStringLiteral(".new");
        } else if (!QFileInfo::exists(copy.fileName())) {
            return false;  // not a clash of names: another try would fail the same way
        }
    }
    if (mCopy.isEmpty())
        return false;
    // A short write shows at the latest when the close writes what is buffered.
    const bool written = copy.write(bytes) == bytes.size();
    copy.close();
    if (!written || copy.error() != QFile::NoError)
        return false;
    return !exists || copy.setPermissions(original.permissions());
}

// QSettings merges the values into what the copy holds and writes it anew,
// as it would have written the file. What it then holds is what the copy must
// read back as. Its status tells of a file it could not write, not of a short
// write; a format error only tells of what it read, and it still writes.
bool GQUISettingsFile::WriteCopy(const Values& values)
{
    QSettings settings(mWritten, QSettings::IniFormat);
    for (const auto& value : values)
        settings.setValue(value.first, value.second);
    settings.sync();
    if (settings.status() == QSettings::AccessError)
        return false;
    for (const QString& key : settings.allKeys())
        mExpected.insert(key, settings.value(key));
    return true;
}

// Under a name no QSettings has seen, so that what is read comes from the
// disk, not from the cache of what was written.
bool GQUISettingsFile::ReadsBackAsWritten()
{
    if (!MoveFileExW(Wide(LongForm(mWritten)), Wide(LongForm(mReadBack)), 0))
        return false;
    mCopy = mReadBack;
    QSettings settings(mReadBack, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        return false;
    QVariantMap read;
    for (const QString& key : settings.allKeys())
        read.insert(key, settings.value(key));
    return read == mExpected;
}

// QSettings takes a file of the size and modification time (in milliseconds)
// of one it has read for that file, and keeps what it read: the new file is
// made newer than the one it replaces.
void GQUISettingsFile::MakeNewerThanFile()
{
    const QFileInfo old(mFile);
    if (!old.exists())
        return;
    const QDateTime oldTime = old.lastModified();
    if (QFileInfo(mCopy).lastModified() > oldTime)
        return;
    QFile copy(mCopy);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
}

bool GQUISettingsFile::InstallCopy()
{
    MakeNewerThanFile();
    if (!MoveFileExW(Wide(LongForm(mCopy)), Wide(LongForm(mFile)), MOVEFILE_REPLACE_EXISTING))
        return false;
    mCopy.clear();
    return true;
}

void GQUISettingsFile::RemoveCopy()
{
    if (mCopy.isEmpty())
        return;
    DeleteFileW(Wide(LongForm(mCopy)));
    mCopy.clear();
}
