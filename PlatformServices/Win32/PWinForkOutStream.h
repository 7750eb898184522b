#pragma once
#include <cstdint>

#include <windows.h>

#include "GOutStream.h"
#include "GPathName.h"
#include "GString.h"

// Writes one fork of a file. The first Write creates the fork anew (writing
// replaces its content); a fork that cannot be opened gives -1 and is tried
// again on the next Write. Skip, Reset and Flush do nothing.
class PWinForkOutStream : public GOutStream {
public:
    PWinForkOutStream(const GPathName& file, const GString& forkName);
    ~PWinForkOutStream() override;
    PWinForkOutStream(const PWinForkOutStream&) = delete;
    PWinForkOutStream& operator=(const PWinForkOutStream&) = delete;

    // The bytes written, or -1 when none were (an empty buffer too).
    int32_t Write(const GBuffer& data) override;

private:
    bool Open();

    GPathName mFile;
    GString mForkName;
    int64_t mTotal;
    HANDLE mHandle;
};
