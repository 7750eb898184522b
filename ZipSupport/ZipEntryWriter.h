#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

#include <zip.h>

namespace Quorvel {

// Writes the entries of the ZIP layer's writers (ZipArchiver, the packing
// ZipHelper functions) into an archive that zipOpen2_64 opened, one file or
// folder at a time, as the maker's writers lay them out:
//
//   header name     the entry name made local, in the OEM code page with "_"
//                   for what it lacks (ZipNameField::HeaderName)
//   extra field     one Unicode name record, locally and centrally alike
//   date            the source's last-write time in local time, MS-DOS form;
//                   0 when the source cannot be found
//   attributes      MS-DOS: 0x01 read-only, 0x02 hidden, 0x10 folder
//   data            raw deflate at the level (-15 window bits, memory level
//                   8, default strategy), or stored at level 0
//
// minizip only stores what it is given (its raw entry writing): the deflating
// and the traditional encryption are done here, with the 12-byte encryption
// header of 11 bytes from the system's random generator and the high byte of
// the CRC-32 that a checksum pass over the source found first. Zip64 records
// are asked for only for sources of 4 GiB or more.
//
// Every failure is one log line at the caller's location. An entry whose
// source cannot be opened or read to its end is still closed as a whole
// entry, empty or holding what was read, as minizip's own closing would.
// A source that is the archive itself is left out: its entry would grow with
// the file it reads.
class ZipEntryWriter {
public:
    enum Result { cAdded, cFailed, cLeftOut };

    // `buffer` (bufferSize bytes, kept by the caller) serves the checksum pass
    // and the copy; `archivePath` is the archive as the caller names it (a
    // source that is that file is left out), also when the entries go into a
    // copy of it; `location` names the caller in log lines and
    // `crcLocation` the checksum pass. With `encrypt` the entries are
    // encrypted with the password's bytes.
    ZipEntryWriter(zipFile archive, const QString& archivePath, int level, bool encrypt,
                   const QByteArray& password, char* buffer, int bufferSize,
                   const QString& location, const QString& crcLocation);
    ~ZipEntryWriter();
    ZipEntryWriter(const ZipEntryWriter&) = delete;
    ZipEntryWriter& operator=(const ZipEntryWriter&) = delete;

    // Adds the file or folder at `sourcePath` under `name`; a folder's name
    // gains a trailing "/" when it lacks one.
    Result Add(const QString& sourcePath, const QString& name);
    // True once writing into the archive has failed (a full disk, a write
    // limit): what follows is not a whole archive, whatever minizip's closing
    // says. A source that fails alone leaves the archive whole.
    bool ArchiveFailed() const { return mArchiveFailed; }

    // The CRC-32 of a file's bytes, read in pieces of the buffer's size:
    // 0, or -1 when the file does not open (CRC 0) or a read fails before its
    // end (one log line at `location`; the CRC of the bytes read).
    static int FileCrc(const QString& path, void* buffer, uint32_t bufferSize, uint32_t* crc,
                       const QString& location);

private:
    struct Entry;
    bool OpenEntry(const QString& sourcePath, const QString& name, uint32_t crc, bool zip64,
                   Entry& entry);
    bool CopySource(const QString& sourcePath, Entry& entry);
    // Deflates (or stores) and encrypts the data in place; `last` ends them.
    bool WriteData(Entry& entry, char* data, int size, bool last);
    bool WriteRaw(char* data, int size, Entry& entry);
    bool CloseEntry(Entry& entry);
    bool IsArchiveItself(const QString& sourcePath) const;
    void Log(const QString& text, const QString& path) const;

    zipFile mArchive;
    int mLevel;
    bool mEncrypt;
    QByteArray mPassword;
    char* mBuffer;
    int mBufferSize;
    QString mLocation;
    QString mCrcLocation;
    struct Identity;
    std::unique_ptr<Identity> mArchiveIdentity;
    struct Deflater;
    std::unique_ptr<Deflater> mDeflater;
    bool mArchiveFailed = false;
};

}  // namespace Quorvel
