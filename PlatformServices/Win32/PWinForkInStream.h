#pragma once
#include <cstdint>

#include <windows.h>

#include "GInStream.h"
#include "GPathName.h"
#include "GString.h"

// Reads one fork of a file: the file's path followed by the fork name,
// opened on first use (reading, read and write shared, random access). A fork
// that cannot be opened gives -1 for Read and Skip and length 0, and the next
// call tries to open it again. Position and length are 64-bit, so that data
// forks past 2 GB read whole.
class PWinForkInStream : public GInStream {
public:
    PWinForkInStream(const GPathName& file, const GString& forkName);
    ~PWinForkInStream() override;
    PWinForkInStream(const PWinForkInStream&) = delete;
    PWinForkInStream& operator=(const PWinForkInStream&) = delete;

    // Another stream on the same fork at the same position.
    GInStream* CreateClone() const override;
    // -1, with an empty buffer, at the end or when the fork cannot be read.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Moves at most to the end; the distance moved.
    int64_t Skip(int64_t n) override;
    void Reset() override;
    // The fork's size; 0 when it cannot be opened.
    virtual int64_t GetLength();

private:
    bool Open();

    GPathName mFile;
    GString mForkName;
    int64_t mPosition;
    HANDLE mHandle;
};
