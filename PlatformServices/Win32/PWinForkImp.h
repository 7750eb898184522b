#pragma once

#include "GString.h"

class GInStream;
class GOutStream;
class GPathName;
template <class K, class V>
class GDict;

// A fork of a file on Windows: its NTFS stream name. The empty name is the
// data fork (the file itself); any other name is the stream suffix as NTFS
// spells it (":Zone.Identifier:$DATA"), appended to the file's path to open
// the stream. GForkBase adds the file's path.
class PWinForkImp {
public:
    PWinForkImp() = default;
    PWinForkImp(const PWinForkImp&) = default;
    PWinForkImp& operator=(const PWinForkImp&) = default;
    virtual ~PWinForkImp() = default;

    void SetForkName(const GString& name) { mForkName = name; }
    const GString& GetForkName() const { return mForkName; }

    // Names compared exactly.
    bool operator==(const PWinForkImp& other) const;
    bool operator!=(const PWinForkImp& other) const { return !(*this == other); }

    // The name under "ForkName"; SetParams leaves the name as it is when the
    // key is missing.
    void GetParams(GDict<GString, GString>& params) const;
    void SetParams(const GDict<GString, GString>& params);

    // New PWinForkInStream / PWinForkOutStream on this fork of the file,
    // owned by the caller.
    GInStream* CreateInStream(const GPathName& file) const;
    GOutStream* CreateOutStream(const GPathName& file) const;

private:
    GString mForkName;
};
