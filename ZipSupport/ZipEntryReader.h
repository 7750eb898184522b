#pragma once
#include <QByteArray>

#include <cstdint>
#include <memory>

#include <unzip.h>

namespace Quorvel {

class ZipTraditionalCipher;

// Reads the data of the current entry of an open minizip archive. minizip only
// hands over the entry's stored bytes (its raw read); this class decrypts them
// with the traditional cipher when bit 0 of the flags is set, inflates raw
// deflate (method 8) or copies (method 0), and checks the CRC-32 and the size
// against the central directory's, which minizip's raw read does not.
//
// Everything about the entry comes from outside and is checked: a stated size
// above the caller's limit fails before any data is read; output past the
// stated size, and compressed data that end before the inflater does, are
// damage, never a loop.
//
// Use: Open, Read until it gives 0 (or -1), Close. The destructor closes an
// entry left open.
class ZipEntryReader {
public:
    enum Status : int32_t {
        cOk = 0,
        cCannotOpen,      // minizip cannot open the entry (damaged header)
        cUnsupported,     // a method other than 0 and 8, or strong encryption
        cTooLarge,        // the stated size is above the limit
        cWrongPassword,   // the check byte differs, or no password for an encrypted entry
        cDamaged,         // a read failed or the data are damaged or too long
        cCheckFailed      // all data read, but the CRC-32 or the size differ
    };

    explicit ZipEntryReader(unzFile archive);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Opens the current entry described by `info` (from
    // unzGetCurrentFileInfo64). An empty password is no password.
    Status Open(const unz_file_info64& info, const QByteArray& password, uint64_t sizeLimit);

    // Up to `size` (> 0) bytes of the entry's data: the count, 0 once the data
    // have ended, -1 on failure (Status tells which).
    int64_t Read(char* data, int64_t size);

    // Closes minizip's reading of the entry. After Read gave 0: cOk when the
    // CRC-32 and the size match the stated ones, else cCheckFailed. Before
    // that: the status so far.
    Status Close();

    Status LastStatus() const { return mStatus; }
    // The stated size and the bytes handed out so far.
    uint64_t StatedSize() const { return mStatedSize; }
    uint64_t Produced() const { return mProduced; }

private:
    int64_t Fail(Status status);
    // Raw bytes into the input buffer, decrypted; false on damage.
    bool Refill();
    int64_t ReadRaw(char* data, int64_t size);
    int64_t ReadStored(char* data, int64_t size);
    int64_t ReadDeflated(char* data, int64_t size);

    unzFile mArchive;
    bool mOpen = false;
    bool mEnded = false;
    Status mStatus = cOk;
    uint32_t mMethod = 0;
    uint32_t mExpectedCrc = 0;
    uint32_t mCrc = 0;
    uint64_t mStatedSize = 0;
    uint64_t mProduced = 0;
    uint64_t mCompressedLeft = 0;  // stored bytes minizip has yet to give
    std::unique_ptr<ZipTraditionalCipher> mCipher;
    struct Inflater;
    std::unique_ptr<Inflater> mInflater;
};

}  // namespace Quorvel
