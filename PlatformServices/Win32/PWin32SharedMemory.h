#pragma once
#include <cstdint>

#include <windows.h>

#include "GBuffer.h"

class GString;

// A named block of shared memory backed by the page file. Its first four
// bytes, the size word, hold the block's total size (usable length + 4,
// little-endian), so that an opener can check it opens the block it expects;
// the usable bytes follow, addressed from 0 by Read and Write.
//
// The size word is another process's data: both constructors check it
// against the mapped view's real size and take the usable length from it
// once; Read and Write stay within that length whatever the word says later.
// Guarding the content is the caller's work (GSharedMemoryBase holds the
// block's mutex around every access).
//
// Not copyable: handle and view have one owner.
class PWin32SharedMemory {
public:
    static constexpr int32_t cOverhead = 4;

    // Opens the existing block named prefix + id (the id as the caller gives
    // it, "QvlShD" included). A block that does not exist or cannot be
    // mapped raises 2450 with the system's text; a size word below 4 or
    // beyond the view raises 40168.
    PWin32SharedMemory(const GBuffer& prefix, const GBuffer& id);
    // Opens the block, or creates it with that usable length and writes its
    // size word; `created` tells which. An opened block whose size word is
    // not length + 4 raises 40168. New blocks get the default security, the
    // user's own.
    PWin32SharedMemory(const GBuffer& prefix, const GBuffer& id, int32_t length, bool& created);
    // Unmaps the view and closes the handle; failures go to the error reporter.
    virtual ~PWin32SharedMemory();
    PWin32SharedMemory(const PWin32SharedMemory&) = delete;
    PWin32SharedMemory& operator=(const PWin32SharedMemory&) = delete;

    // The usable length, as taken when the block was opened.
    int32_t GetLength() const;
    // Copy up to count bytes at a usable offset, as far as the usable length
    // reaches; they give the number of bytes copied (0 for a negative offset
    // or count).
    int32_t Read(int32_t offset, void* destination, int32_t count) const;
    int32_t Write(int32_t offset, const void* source, int32_t count);

    // Whether a block of that name exists; never creates one.
    static bool Exists(const GBuffer& prefix, const GBuffer& id);
    static int32_t GetMaxIDSize();  // 260

private:
    friend class PWin32SharedMemoryProbe;

    void MapWhole();
    // The size word, checked against the view's real size.
    uint32_t ReadSizeWord();
    uint32_t WaitForSizeWord() const;
    // Unmaps and closes what the object holds; failures are reported.
    void Close() noexcept;
    // Close, then raise that exception.
    template <class Exception>
    [[noreturn]] void Abandon(const Exception& exception);
    int32_t Bounded(int32_t offset, int32_t count) const;
    GString GetError() const;

    HANDLE mMapping;
    unsigned char* mView;
    int32_t mLength;
};
