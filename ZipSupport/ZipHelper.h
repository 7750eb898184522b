#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <unzip.h>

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
// additions go into a copy beside it that takes its place once closed whole
// (ZipReplace), so a write that fails leaves the old archive as it was. An
// archive path that is a symbolic link (or a chain of them) writes the
// archive at the links' end, beside which the copy is made, and the link
// stays a link; a link to nothing or round a loop fails the call before
// anything is made, with the line of an archive that cannot be opened. The
// archive never takes itself in as a source. Nothing throws: failures are a
// false result and one log line; the first failure ends the list, whose
// earlier entries stay when only a source failed. A folder of a tree that cannot be listed fails the
// call before the archive is opened. One 16,384-byte buffer per call; with a password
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

// One-call unpacking of a whole archive into a folder: with the archive's
// folders, flattened (each file under its immediate folder alone, directly in
// the destination), or only the files whose names are in a list. Names are
// decoded as Quorvel::ZipArchive decodes them; files get the entry's MS-DOS
// date as creation and last-write time and gain its Unix permission bits; an
// existing target is replaced. The password bytes are the text in the
// system's code page; an encrypted entry needs the right one.
//
// Archives come from outside: a name that leads out of the destination (also
// through a link already there) ends the walk, an entry is put in place only
// once its data passed the CRC-32 and size checks (a failed entry leaves no
// file), and the whole extraction stops at ZipLimits::ArchiveExtractionSize.
// The walk stops at the first failing entry; what was written before it
// stays. Nothing throws: failures are a false result and a log line.
// Extractions run one at a time in the process: a call waits for another
// thread's to end.

// Every entry, with its folders or flattened. Entries whose name or extra
// field is longer than 65,536 bytes are passed over.
bool extractFiles(const QString& zipPath, const QString& folder, bool usePassword,
                  const QString& password, bool flatten);
// Only the files whose name (the part after the last separator) equals one
// of `names` without regard to case, each straight into the folder (the
// later of two equal names last); folder entries are ignored. False also
// when nothing matched.
bool extractFiles(const QString& zipPath, const QStringList& names, const QString& folder,
                  bool usePassword, const QString& password);

// The steps of extractFiles, for a caller holding an open archive at its
// first entry. The status: 0, minizip's negative codes, -1 for a failed write
// (or nothing extracted under a name list), -104 (UNZ_INTERNALERROR) for an
// entry or target that cannot be opened, a name that leads outside, or the
// size limit. A null password is none.
int doExtract(unzFile archive, int withoutPaths, const char* password, QDir& folder,
              bool flatten);
// One entry; folder entries met while flattening are noted in
// `flattenedFolders` for doExtract to make at the end.
int doExtractCurrentFile(unzFile archive, const int* withoutPaths, const char* password,
                         QDir& folder, bool flatten, QStringList& flattenedFolders);

}  // namespace ZipHelper

// Makes the missing levels of a folder path from the nearest existing one
// down; false when no level exists or one cannot be made.
bool makeFolders(const QString& path);

// Gives a file an MS-DOS date (date in the high 16 bits, time in the low)
// read as local time, as its creation and last-write time; the last-access
// time stays. A file that does not open, or a date that is no valid date,
// leaves the times as they were.
void setFileDosDate(const QString& path, uint32_t dosDate);
