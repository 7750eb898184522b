#pragma once
#include <atomic>
#include <cstdint>

namespace Quorvel {

// The limits the ZIP layer puts on what an archive may make it do, one set for
// the whole process. Archives come from outside: a stated size or count above
// its limit fails before anything is read or written. The defaults are
// generous; an application may change them at any time from any thread.
class ZipLimits {
public:
    static const uint64_t cDefaultMemoryEntrySize = uint64_t(256) << 20;       // 256 MiB
    static const uint64_t cDefaultDiskEntrySize = uint64_t(8) << 30;           // 8 GiB
    static const uint64_t cDefaultArchiveExtractionSize = uint64_t(64) << 30;  // 64 GiB
    static const uint64_t cDefaultEntryCount = 1000000;

    static ZipLimits& GetInstance();

    // The largest entry read into memory.
    uint64_t MemoryEntrySize() const { return mMemoryEntrySize; }
    void SetMemoryEntrySize(uint64_t bytes) { mMemoryEntrySize = bytes; }
    // The largest entry written to a file.
    uint64_t DiskEntrySize() const { return mDiskEntrySize; }
    void SetDiskEntrySize(uint64_t bytes) { mDiskEntrySize = bytes; }
    // The most a whole-archive extraction writes in all.
    uint64_t ArchiveExtractionSize() const { return mArchiveExtractionSize; }
    void SetArchiveExtractionSize(uint64_t bytes) { mArchiveExtractionSize = bytes; }
    // The most entries an archive may have; more read as a damaged archive.
    uint64_t EntryCount() const { return mEntryCount; }
    void SetEntryCount(uint64_t count) { mEntryCount = count; }

    // Back to the defaults.
    void Reset();

private:
    ZipLimits() = default;

    std::atomic<uint64_t> mMemoryEntrySize{cDefaultMemoryEntrySize};
    std::atomic<uint64_t> mDiskEntrySize{cDefaultDiskEntrySize};
    std::atomic<uint64_t> mArchiveExtractionSize{cDefaultArchiveExtractionSize};
    std::atomic<uint64_t> mEntryCount{cDefaultEntryCount};
};

}  // namespace Quorvel
