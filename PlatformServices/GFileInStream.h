#pragma once
#include <cstdint>

#include "GFileBase.h"
#include "GInStream.h"
#include "GSmartPtr.h"
#include "PWin32FileImp.h"

class GBuffer;
class GPathName;

// An input stream over a file object that several streams may share: each
// stream keeps its own position and reads under the file object's lock, so
// clones and copies read independently, also on different threads. The file
// object lives until its last stream and shared pointer let it go.
class GFileInStream : public GInStream {
public:
    typedef GSmartPtr<GFileBase<PWin32FileImp>> FilePtr;

    // Opens the file for reading (mode 1).
    explicit GFileInStream(const GPathName& path);
    // Shares the object as it is, from position 0; opens nothing.
    explicit GFileInStream(const FilePtr& file);
    GFileInStream(const GFileInStream& other);
    GFileInStream& operator=(const GFileInStream& other);
    ~GFileInStream() override;

    // A stream on the same file object at the same position.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    // Moves at most to the end of the file; returns the distance moved.
    int64_t Skip(int64_t n) override;
    void Reset() override;
    virtual int64_t GetLength() const;

    const FilePtr& GetFile() const { return mFile; }

protected:
    int64_t GetPos() const { return mPosition; }
    void SetPos(int64_t position) { mPosition = position; }

private:
    FilePtr mFile;
    int64_t mPosition;
};
