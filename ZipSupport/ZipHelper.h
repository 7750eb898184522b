#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdint>

// One-call packing of files and folder trees into ZIP archives, for callers
// that want no object to manage. The entries are those of
// Quorvel::ZipArchiver (OEM header name and Unicode name record, MS-DOS date
// and attributes, raw deflate at the level or stored at 0, the traditional
// encryption when `usePassword` is set). Folder trees are walked breadth
// first in the file system's order, hidden and system files included; a
// folder reached again through a link is stored but not entered twice.
// Entry names are relative to a root folder, with "/" and a trailing "/" for
// folders. A non-empty `storeName` replaces the first path element of every
// name that does not begin with its text.
//
// An archive path without any "." gets ".zip". An existing archive is added
// to: its entries stay first, and a name already in it is added again. The
// archive never takes itself in as a source. Nothing throws: failures are a
// false result and one log line; the first failure ends the list, whose
// earlier entries stay. One 16,384-byte buffer per call; with a password
// every file is read twice.
namespace ZipHelper {

// A file (under its folder as root) or a folder and its tree (under the
// folder's parent, the folder itself the first entry).
bool compressItem(const QString& itemPath, const QString& zipPath, bool usePassword,
                  const QString& password, int level, const QString& storeName);
// A folder's tree without an entry for the folder itself.
bool compressFolderContents(const QString& folderPath, const QString& zipPath,
                            bool usePassword, const QString& password, int level);
// The sources in list order, named relative to `root`.
bool addFilesToZip(const QFileInfoList& files, const QString& zipPath, QDir root,
                   bool usePassword, const QString& password, int level,
                   const QString& storeName);
// The CRC-32 of a file read in pieces of the buffer's size: 0, or -1 when it
// does not open (CRC 0) or a read fails before its end (the CRC so far).
int getFileCrc(const QString& path, void* buffer, uint32_t bufferSize, uint32_t* crc);

}  // namespace ZipHelper
