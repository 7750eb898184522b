#pragma once

#include "GPathName.h"

class GInStream;

// The temporary file of a JPEG 2000 filter: a new file of a unique name in
// the temporary folder (its run of X's becomes a number), removed when this
// object goes unless a reader took it over, so that a failed run leaves
// nothing behind.
class GJPXTemporaryFile {
public:
    explicit GJPXTemporaryFile(const char* pattern);
    ~GJPXTemporaryFile();
    GJPXTemporaryFile(const GJPXTemporaryFile&) = delete;
    GJPXTemporaryFile& operator=(const GJPXTemporaryFile&) = delete;

    const GPathName& GetPath() const { return mPath; }
    // A stream over the whole file (owned by the caller) whose file object
    // removes the file when the stream and its clones are gone.
    GInStream* OpenForReading();

private:
    GPathName mPath;
    bool mHandedOver;
};
