/*
 * Writes one source file or folder as an entry into an open minizip archive, and does the
 * deflation and traditional encryption itself. minizip receives only the final bytes. Add refuses
 * the archive itself, found by volume and file index, and computes the CRC first when encrypting.
 * OpenEntry opens a raw entry with DOS date, attributes and name field, and writes the encryption
 * header. CopySource reads the file through the caller's buffer, WriteData deflates it, and
 * WriteRaw encrypts and writes. CloseEntry finishes the deflate stream and closes the entry with
 * the counted size and CRC. One Deflater is reused for each entry, and mArchiveFailed records any
 * failure that leaves the archive itself damaged.
 */
#include "ZipEntryWriter.h"

#include <QFileInfo>

#include <windows.h>
#include <bcrypt.h>

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "ILogInterface.h"
#include "ZipNameField.h"
#include "ZipNativePath.h"
#include "ZipTraditionalCipher.h"

namespace Quorvel {

namespace {

// Deflated data leave the deflater in pieces of this size.
const int kOutputSize = 64 * 1024;
// Only read-only, hidden and directory bits go into the entry; for example, 0x21 (read-only and
// archive) is stored as 0x01.
const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
// A source of this size or more is opened as a zip64 entry, since its size cannot fit in the
// 32-bit fields.
const qint64 kZip64Size = 0xFFFFFFFFLL;
// A made-by host of MS-DOS makes readers take external_fa as DOS attributes.
const uLong kMadeByMsDos = 0;
const uLong kFlagEncrypted = 0x1;
// zlib's default memory level, used both for the deflater and in the entry's header call.
const int kMemoryLevel = 8;

// The pointer is into the string's own data and is valid only while that string lives, so callers
// use it within one expression.
LPCWSTR Wide(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// The last-write time in local time as MS-DOS date (high half) and time.
uLong DosDateOf(const QString& win32Path)
{
    // A failed lookup or time conversion gives 0, so the entry gets a zero date and does not fail.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(win32Path), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time))
        return 0;
    // For example, date 0x5A21 and time 0x6000 give 0x5A216000.
    return uLong(date) << 16 | time;
}

uLong AttributesOf(const QString& win32Path)
{
    const DWORD attributes = GetFileAttributesW(Wide(win32Path));
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : uLong(attributes & kKeptAttributes);
}

}  // namespace

// A file's identity: its volume and its index there, as Windows gives them.
struct ZipEntryWriter::Identity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    // Opening with no access rights and every share mode leaves other handles to the file
    // undisturbed, and backup semantics lets folders open too; on failure the fields stay
    // unchanged.
    bool Read(const QString& path)
    {
        const QString win32 = ZipNativePath::Long(path);
        const HANDLE file = CreateFileW(Wide(win32), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION information;
        const bool read = GetFileInformationByHandle(file, &information);
        CloseHandle(file);
        if (!read)
            return false;
        volume = information.dwVolumeSerialNumber;
        indexHigh = information.nFileIndexHigh;
        indexLow = information.nFileIndexLow;
        return true;
    }

    bool operator==(const Identity& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
};

// A raw-deflate stream with its output piece; if `started` is false, each OpenEntry fails until a
// new writer is made.
struct ZipEntryWriter::Deflater {
    z_stream stream{};
    bool started = false;
    std::vector<char> output;

    explicit Deflater(int level) : output(kOutputSize)
    {
        started = deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, kMemoryLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (started)
            deflateEnd(&stream);
    }
};

// The state of the entry being written.
struct ZipEntryWriter::Entry {
    // Each entry needs its own cipher, because the keys change with every byte; crc and size count
    // the source bytes before deflation.
    std::unique_ptr<ZipTraditionalCipher> cipher;
    uint32_t crc = uint32_t(crc32(0, nullptr, 0));
    uint64_t size = 0;
};

ZipEntryWriter::ZipEntryWriter(zipFile archive, const QString& archivePath, int level,
                               bool encrypt, const QByteArray& password, char* buffer,
                               int bufferSize, const QString& location,
                               const QString& crcLocation)
    : mArchive(archive),
      mLevel(level),
      mEncrypt(encrypt),
      mPassword(password),
      mBuffer(buffer),
      mBufferSize(bufferSize),
      mLocation(location),
      mCrcLocation(crcLocation),
      mArchiveIdentity(new Identity)
{
    // Without the archive's identity, no source is refused as the archive itself.
    if (!mArchiveIdentity->Read(archivePath))
        mArchiveIdentity.reset();
    // Level 0 means stored data, which WriteData passes straight to WriteRaw.
    if (mLevel != 0)
        mDeflater.reset(new Deflater(mLevel));
}

ZipEntryWriter::~ZipEntryWriter() = default;

void ZipEntryWriter::Log(const QString& text, const QString& path) const
{
    log_assert(text + path, mLocation);
}

bool ZipEntryWriter::IsArchiveItself(const QString& sourcePath) const
{
    Identity source;
    return mArchiveIdentity && source.Read(sourcePath) && source == *mArchiveIdentity;
}

ZipEntryWriter::Result ZipEntryWriter::Add(const QString& sourcePath, const QString& name)
{
    const QFileInfo source(sourcePath);
    // A source that vanished since the caller chose it is read too: its open
    // fails and is reported. Pipes and devices are never read.
    const bool isFile = source.isFile() || !source.exists();
    // Only files are compared, because a folder's identity could never match the archive.
    if (isFile && IsArchiveItself(sourcePath)) {
        Log(QStringLiteral("Archive not added to itself: "), sourcePath);
        return cLeftOut;
    }
    QString entryName = name;
    if (source.isDir() && !entryName.endsWith(u'/'))
        entryName += u'/';
    // The encryption header's check byte needs the CRC before any data.
    uint32_t crc = 0;
    // When encrypting, the source is read once here for the CRC and again by CopySource.
    if (mEncrypt && isFile)
        FileCrc(sourcePath, mBuffer, uint32_t(mBufferSize), &crc, mCrcLocation);

    Entry entry;
    if (!OpenEntry(sourcePath, entryName, crc, isFile && source.size() >= kZip64Size, entry))
        return cFailed;
    // Folders have no data; their entry holds only the header and the closing deflate output.
    const bool copied = !isFile || CopySource(sourcePath, entry);
    // A failed copy still closes the entry whole, holding what was read.
    if (!CloseEntry(entry)) {
        if (copied)
            Log(QStringLiteral("Error in closing file in the zipfile: "), sourcePath);
        return cFailed;
    }
    return copied ? cAdded : cFailed;
}

bool ZipEntryWriter::OpenEntry(const QString& sourcePath, const QString& name, uint32_t crc,
                               bool zip64, Entry& entry)
{
    const QString opening = QStringLiteral("Error in opening file in zipfile: ");
    char header[ZipTraditionalCipher::cHeaderSize];
    const ULONG randomSize = ZipTraditionalCipher::cHeaderSize - 1;
    // Random bytes fill all but the last header byte; a failed generator or deflater start is
    // caught before anything reaches the archive, so mArchiveFailed is not set.
    if ((mEncrypt && !BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(header),
                                                     randomSize,
                                                     BCRYPT_USE_SYSTEM_PREFERRED_RNG))) ||
        (mDeflater && !mDeflater->started)) {
        Log(opening, sourcePath);
        return false;
    }
    const QString win32 = ZipNativePath::Long(sourcePath);
    zip_fileinfo info{};
    info.dosDate = DosDateOf(win32);
    info.external_fa = AttributesOf(win32);
    const QByteArray field = ZipNameField::MakeNameField(name);
    const QByteArray headerName = ZipNameField::HeaderName(name);
    // With the raw flag (1), minizip writes the given bytes as they are, while the method and
    // level only go into the header; the encryption flag and the zip64 choice go in too.
    if (zipOpenNewFileInZip4_64(mArchive, headerName.constData(), &info, field.constData(),
                                uInt(field.size()), field.constData(), uInt(field.size()),
                                nullptr, mLevel != 0 ? Z_DEFLATED : 0, mLevel, 1, -MAX_WBITS,
                                kMemoryLevel, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByMsDos,
                                mEncrypt ? kFlagEncrypted : 0, zip64 ? 1 : 0) != ZIP_OK) {
        mArchiveFailed = true;
        Log(opening, sourcePath);
        return false;
    }
    // A reset starts a new stream for this entry without allocating another deflater.
    if (mDeflater)
        deflateReset(&mDeflater->stream);
    if (mEncrypt) {
        // The last header byte is the CRC's top byte; for example, a CRC of 0xCBF43926 gives 0xCB.
        header[randomSize] = char(crc >> 24);
        entry.cipher.reset(new ZipTraditionalCipher(mPassword));
        if (!WriteRaw(header, ZipTraditionalCipher::cHeaderSize, entry)) {
            // The header write already set mArchiveFailed, so the entry opened above is closed
            // here with zero size and CRC.
            zipCloseFileInZipRaw64(mArchive, 0, 0);
            Log(opening, sourcePath);
            return false;
        }
    }
    return true;
}

bool ZipEntryWriter::CopySource(const QString& sourcePath, Entry& entry)
{
    FILE* source = _wfopen(Wide(ZipNativePath::Long(sourcePath)), u"rb");
    if (!source) {
        Log(QStringLiteral("Error in opening file for reading: "), sourcePath);
        return false;
    }
    bool copied = true;
    for (;;) {
        // A read shorter than the buffer is an error unless end of file was reached.
        const size_t read = fread(mBuffer, 1, size_t(mBufferSize), source);
        if (read < size_t(mBufferSize) && !feof(source)) {
            Log(QStringLiteral("Error in reading file: "), sourcePath);
            copied = false;
            break;
        }
        if (read == 0)
            break;
        entry.crc = uint32_t(crc32(entry.crc, reinterpret_cast<const Bytef*>(mBuffer), uInt(read)));
        entry.size += read;
        // crc and size are updated before the write, so they describe the source bytes even when
        // deflated.
        if (!WriteData(entry, mBuffer, int(read), false)) {
            mArchiveFailed = true;
            Log(QStringLiteral("Error in writing file in the zipfile: "), sourcePath);
            copied = false;
            break;
        }
        // A short read at end of file is the last piece, so no extra empty read is made.
        if (read < size_t(mBufferSize))
            break;
    }
    fclose(source);
    return copied;
}

bool ZipEntryWriter::WriteData(Entry& entry, char* data, int size, bool last)
{
    // The closing call passes size 0, and with stored data nothing remains to flush.
    if (!mDeflater)
        return size == 0 || WriteRaw(data, size, entry);
    z_stream& stream = mDeflater->stream;
    stream.next_in = reinterpret_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(mDeflater->output.data());
        stream.avail_out = uInt(kOutputSize);
        // Z_FINISH is used only on the closing call, which drains what the deflater still holds.
        const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR)
            return false;
        const int produced = kOutputSize - int(stream.avail_out);
        if (produced > 0 && !WriteRaw(mDeflater->output.data(), produced, entry))
            return false;
        // For ordinary data, the call returns once all input is taken and the output piece was not
        // full, since a full piece may mean more is pending. For example, 4096 bytes in and
        // nothing out returns at once. The closing call loops until Z_STREAM_END.
        if (last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out != 0)
            return true;
    }
}

bool ZipEntryWriter::WriteRaw(char* data, int size, Entry& entry)
{
    // Encryption overwrites the caller's bytes, which is why data is not const.
    if (entry.cipher)
        entry.cipher->Encrypt(data, size);
    // minizip reports an error with a negative result.
    const bool written = zipWriteInFileInZip(mArchive, data, unsigned(size)) >= 0;
    mArchiveFailed |= !written;
    return written;
}

bool ZipEntryWriter::CloseEntry(Entry& entry)
{
    const bool finished = WriteData(entry, nullptr, 0, true);
    // The sizes and CRC come from this writer's counts, because raw mode leaves minizip without
    // them.
    const bool closed = zipCloseFileInZipRaw64(mArchive, entry.size, entry.crc) == ZIP_OK;
    // Data that did not all go in make the entry's stated size and CRC false.
    mArchiveFailed |= !finished || !closed;
    return finished && closed;
}

int ZipEntryWriter::FileCrc(const QString& path, void* buffer, uint32_t bufferSize,
                            uint32_t* crc, const QString& location)
{
    *crc = 0;
    // A zero buffer size opens nothing and returns -1 with the CRC at 0.
    FILE* file = bufferSize ? _wfopen(Wide(ZipNativePath::Long(path)), u"rb") : nullptr;
    if (!file)
        return -1;
    uint32_t value = uint32_t(crc32(0, nullptr, 0));
    int status = 0;
    for (;;) {
        const size_t read = fread(buffer, 1, bufferSize, file);
        // A short read's bytes are folded in before the loop ends, so the last piece counts.
        value = uint32_t(crc32(value, static_cast<const Bytef*>(buffer), uInt(read)));
        if (read < bufferSize) {
            if (!feof(file)) {
                log_assert(QStringLiteral("Error in reading file: ") + path, location);
                status = -1;
            }
            break;
        }
    }
    // On a read error the CRC covers only the bytes read before it.
    fclose(file);
    *crc = value;
    return status;
}

}  // namespace Quorvel
