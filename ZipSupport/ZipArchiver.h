#pragma once
#include <QString>

#include <cstdint>
#include <memory>

#include <zip.h>

namespace Quorvel {

class ZipReplace;

// Writes a ZIP archive file by file: creates an archive or adds to an
// existing one, stores each file or folder under a name of the caller's
// choice, deflated at the level (0 stores) and, with a password, encrypted
// with the traditional PKWARE cipher. Every entry carries the OEM code-page
// header name and the full Unicode name record that ZipArchive reads back,
// the source's MS-DOS date in local time and its read-only, hidden and
// folder attributes (ZipEntryWriter).
//
// Calling order: StartWriting; any number of AddFile or AddFileWithFolders;
// FinishWriting. The destructor does not finish an archive: a new one left
// unfinished lacks its central directory. A failed entry leaves the archive
// usable. Nothing throws: failures are a false result and one log line.
//
// An existing archive, added to or made anew, is written as a new file
// beside it (ZipReplace) that takes its place at FinishWriting, only when
// whole: until then, and after any failure, the old archive is as it was.
// Unfinished, the new file goes with the writer. At a symbolic link (or a
// chain of them), the archive at the links' end is the one created or added
// to, and the link stays a link; a link to nothing or round a loop fails
// StartWriting, making nothing.
//
// One thread at a time; writers of different archives are independent.
class ZipArchiver {
public:
    // Keeps the path with native separators; touches no file.
    explicit ZipArchiver(const QString& archivePath);
    virtual ~ZipArchiver();

    // Creates the archive (replacing any file there), or opens it for adding
    // when `append` is set and a file exists (through links, the one they
    // lead to). An empty password is none;
    // the level is zlib's (0 stores, 1 to 9, -1 for zlib's default).
    bool StartWriting(bool append, const QString& password, int level);
    // Adds one file or folder as one entry; a folder's name gains a "/".
    bool AddFile(const QString& filePath, const QString& nameInZip);
    // Adds a folder entry for every folder level of the name ("a/", "a/b/"),
    // then the file; only the file's result counts.
    bool AddFileWithFolders(const QString& filePath, const QString& nameInZip);
    // Writes the central directory and closes the archive.
    bool FinishWriting();

private:
    QString mArchivePath;
    zipFile mArchive = nullptr;
    bool mUsePassword = false;
    QString mPassword;
    int32_t mLevel = 0;
    // Set while an existing archive is being replaced.
    std::unique_ptr<ZipReplace> mReplace;
    bool mArchiveFailed = false;
};

}  // namespace Quorvel
