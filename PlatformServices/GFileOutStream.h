#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GFileBase.h"
#include "GOutStream.h"
#include "PWin32FileImp.h"

class GBuffer;
class GPathName;

// An output stream into a file object, which it owns when it made it or was
// handed its ownership. Positions are the file object's: Skip moves it, also
// past the end, where the next write extends the file.
class GFileOutStream : public GOutStream {
public:
    typedef GFileBase<PWin32FileImp> File;

    // Creates the file (and its folders) when missing and opens it for
    // writing: replace empties it, otherwise its bytes are written over from
    // the start and the file is not cut.
    GFileOutStream(const GPathName& path, bool replace);
    // Borrows the file object; its position becomes 0.
    explicit GFileOutStream(File* file);
    // Takes the ownership the auto pointer had; the position becomes 0.
    explicit GFileOutStream(const GAutoPtr<File>& file);
    // Copies take over the ownership, as auto pointers do; the source then
    // leaves the file alone, also when it is destroyed.
    GFileOutStream(const GFileOutStream& other);
    GFileOutStream& operator=(const GFileOutStream& other);
    // Flushes a borrowed file; deletes (and so closes) an owned one.
    ~GFileOutStream() override;

    int32_t Write(const GBuffer& data) override;
    int64_t Skip(int64_t n) override;
    void Reset() override;
    void Flush() override;
    virtual int64_t GetLength() const;

private:
    GAutoPtr<File> mFile;
    // The file went to a copy, which may delete it first.
    mutable bool mHandedOver;
};
