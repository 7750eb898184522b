/*
 * Reads one entry's data from a minizip archive opened in raw mode, and does the decryption,
 * inflation and checks itself. Open checks the entry's info (method, encryption, size limit,
 * password), opens the current file raw, reads and checks the encryption header, and starts a raw
 * inflater for deflated data. Read then pulls bytes through ReadRaw, either straight (stored) or
 * through ReadDeflated, and counts the output and a running CRC. Close compares these with the
 * stated values, but only once the end was reached. The status sticks: once it is not cOk, every
 * later Read fails with it.
 */
#include "ZipEntryReader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "ZipTraditionalCipher.h"

namespace Quorvel {

namespace {

// General-purpose flag bits and method codes as the ZIP format defines them; only stored and
// deflated data are read, and strong encryption is refused.
const uint32_t kFlagEncrypted = 0x1;
const uint32_t kFlagStrongEncryption = 0x40;
const uint32_t kMethodStored = 0;
const uint32_t kMethodDeflated = 8;
// Raw bytes are fetched from minizip in pieces of this size.
const int kInputSize = 64 * 1024;

}  // namespace

// The zlib raw-inflate state with its input piece; `started` guards inflateEnd, and `ended` makes
// later reads return 0 after Z_STREAM_END.
struct ZipEntryReader::Inflater {
    z_stream stream{};
    bool started = false;
    bool ended = false;
    QByteArray input;

    bool Start()
    {
        input.resize(kInputSize);
        // A negative window size selects raw deflate data with no zlib header, which is the form
        // ZIP stores.
        started = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
        return started;
    }
    ~Inflater()
    {
        if (started)
            inflateEnd(&stream);
    }
};

ZipEntryReader::ZipEntryReader(unzFile archive) : mArchive(archive) {}

ZipEntryReader::~ZipEntryReader()
{
    Close();
}

ZipEntryReader::Status ZipEntryReader::Open(const unz_file_info64& info,
                                            const QByteArray& password, uint64_t sizeLimit)
{
    Close();
    mEnded = false;
    mStatus = cOk;
    mMethod = uint32_t(info.compression_method);
    mExpectedCrc = uint32_t(info.crc);
    // crc32 with no data gives the starting CRC, into which Read folds each piece it returns.
    mCrc = uint32_t(crc32(0, nullptr, 0));
    mStatedSize = info.uncompressed_size;
    mProduced = 0;
    // This bounds all raw reading; for an encrypted entry the header is counted within it, so
    // Open's header read uses part of it.
    mCompressedLeft = info.compressed_size;
    mCipher.reset();
    mInflater.reset();

    const bool encrypted = (info.flag & kFlagEncrypted) != 0;
    if ((mMethod != kMethodStored && mMethod != kMethodDeflated) ||
        (encrypted && (info.flag & kFlagStrongEncryption)))
        return mStatus = cUnsupported;
    // Read also fails once output passes mStatedSize, so the limit holds even if the stated size
    // is false.
    if (mStatedSize > sizeLimit)
        return mStatus = cTooLarge;
    if (encrypted && password.isEmpty())
        return mStatus = cWrongPassword;

    int method = 0;
    int level = 0;
    // The raw flag (1) makes minizip hand over the stored bytes unchanged, with no password, so
    // the decryption and inflation below are the only ones.
    if (!mArchive || unzOpenCurrentFile3(mArchive, &method, &level, 1, nullptr) != UNZ_OK)
        return mStatus = cCannotOpen;
    mOpen = true;

    // mCipher was reset above, so ReadRaw returns the header still encrypted, as DecryptHeader
    // expects.
    if (encrypted) {
        char header[ZipTraditionalCipher::cHeaderSize];
        int64_t got = 0;
        while (got < ZipTraditionalCipher::cHeaderSize) {
            const int64_t n = ReadRaw(header + got, ZipTraditionalCipher::cHeaderSize - got);
            if (n <= 0)
                break;
            got += n;
        }
        if (got < ZipTraditionalCipher::cHeaderSize) {
            // Close keeps a status other than cOk, so this error is not replaced by cCheckFailed.
            mStatus = cDamaged;
            Close();
            return mStatus;
        }
        mCipher.reset(new ZipTraditionalCipher(password));
        // The cipher derives the expected check byte from the flag, CRC and DOS date, and a
        // mismatch is reported as a wrong password.
        const uint8_t check = ZipTraditionalCipher::CheckByte(
            uint32_t(info.flag), mExpectedCrc, uint32_t(info.dosDate));
        if (!mCipher->DecryptHeader(header, check)) {
            mStatus = cWrongPassword;
            Close();
            return mStatus;
        }
    }
    if (mMethod == kMethodDeflated) {
        mInflater.reset(new Inflater);
        if (!mInflater->Start()) {
            mStatus = cDamaged;
            Close();
            return mStatus;
        }
    }
    return mStatus;
}

// Records the status and returns -1, so that callers can fail in one statement.
int64_t ZipEntryReader::Fail(Status status)
{
    mStatus = status;
    return -1;
}

int64_t ZipEntryReader::ReadRaw(char* data, int64_t size)
{
    if (mCompressedLeft == 0)
        return 0;
    // Capped by the bytes left and by INT_MAX, because minizip takes an unsigned count and returns
    // an int; for example, asking for 65536 with 100 left reads 100.
    const int64_t wanted = int64_t(std::min<uint64_t>({uint64_t(size), mCompressedLeft,
                                                      uint64_t(INT_MAX)}));
    // A count above the one asked for is treated like a failed read.
    const int n = unzReadCurrentFile(mArchive, data, unsigned(wanted));
    // Nothing more while bytes are still stated: the archive was cut short.
    if (n <= 0 || n > wanted)
        return -1;
    mCompressedLeft -= uint64_t(n);
    // Decryption is done in place and in stream order, because the cipher's keys advance with each
    // byte.
    if (mCipher)
        mCipher->Decrypt(data, n);
    return n;
}

bool ZipEntryReader::Refill()
{
    // Returns false both at the end of the stored bytes (0) and on an error (-1).
    const int64_t n = ReadRaw(mInflater->input.data(), mInflater->input.size());
    if (n <= 0)
        return false;
    mInflater->stream.next_in = reinterpret_cast<Bytef*>(mInflater->input.data());
    mInflater->stream.avail_in = uInt(n);
    return true;
}

int64_t ZipEntryReader::ReadStored(char* data, int64_t size)
{
    if (mCompressedLeft == 0)
        return 0;
    return ReadRaw(data, size);
}

int64_t ZipEntryReader::ReadDeflated(char* data, int64_t size)
{
    z_stream& stream = mInflater->stream;
    if (mInflater->ended)
        return 0;
    // avail_out is a uInt, so larger requests are served only in part.
    const uInt room = uInt(std::min<int64_t>(size, UINT_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(data);
    stream.avail_out = room;
    // The loop runs until some output appears, because inflate may take in a whole input piece and
    // produce nothing; at stream end it can stop with 0 bytes produced.
    while (stream.avail_out == room) {
        // An inflater that still needs input once the stored bytes are used
        // up means damaged or cut data.
        if (stream.avail_in == 0 && !Refill())
            return -1;
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            mInflater->ended = true;
            break;
        }
        if (result != Z_OK)
            return -1;
    }
    // The number of bytes inflated into the caller's buffer; 0 after Z_STREAM_END tells Read that
    // the data ended.
    return int64_t(room - stream.avail_out);
}

int64_t ZipEntryReader::Read(char* data, int64_t size)
{
    // A size of zero or less, with the status still cOk, marks the entry damaged.
    if (!mOpen || mStatus != cOk || size <= 0)
        return Fail(mStatus == cOk ? cDamaged : mStatus);
    if (mEnded)
        return 0;
    const int64_t n =
        mMethod == kMethodDeflated ? ReadDeflated(data, size) : ReadStored(data, size);
    if (n < 0)
        return Fail(cDamaged);
    // The end is reached only here, and Close runs its checks only after this.
    if (n == 0) {
        mEnded = true;
        return 0;
    }
    mProduced += uint64_t(n);
    // Output past the stated size fails at once, not at Close.
    if (mProduced > mStatedSize)
        return Fail(cDamaged);
    mCrc = uint32_t(crc32(mCrc, reinterpret_cast<const Bytef*>(data), uInt(n)));
    return n;
}

ZipEntryReader::Status ZipEntryReader::Close()
{
    if (!mOpen)
        return mStatus;
    // The raw reading checks nothing at its close; the checks are ours.
    unzCloseCurrentFile(mArchive);
    mOpen = false;
    mInflater.reset();
    mCipher.reset();
    // An entry closed before its end keeps cOk without any CRC or size check.
    if (mStatus == cOk && mEnded && (mCrc != mExpectedCrc || mProduced != mStatedSize))
        mStatus = cCheckFailed;
    return mStatus;
}

}  // namespace Quorvel
