#pragma once

#include "GPathName.h"

class GInStream;
class GOutStream;

// One fork of a file, as on the Mac: the file's path and the platform's fork
// (on Windows PWinForkImp, an NTFS stream name; the empty name is the data
// fork, the file itself).
template <class Imp>
class GForkBase : public Imp {
public:
    GForkBase() = default;
    explicit GForkBase(const GPathName& file) : mPathName(file) {}
    GForkBase(const GPathName& file, const Imp& fork) : Imp(fork), mPathName(file) {}
    GForkBase(const GForkBase&) = default;
    GForkBase& operator=(const GForkBase&) = default;

    const GPathName& GetPathName() const { return mPathName; }
    void SetPathName(const GPathName& file) { mPathName = file; }

    // New streams over this fork of the file, owned by the caller.
    GInStream* CreateInStream() const { return Imp::CreateInStream(mPathName); }
    GOutStream* CreateOutStream() const { return Imp::CreateOutStream(mPathName); }

    // The same file (as paths compare) and the same fork.
    bool operator==(const GForkBase& other) const
    {
        return mPathName == other.mPathName && Imp::operator==(other);
    }
    bool operator!=(const GForkBase& other) const { return !(*this == other); }

private:
    GPathName mPathName;
};
