#pragma once

class GPathName;
class PWinForkImp;
template <class T>
class GTable;
template <class Imp>
class GForkBase;

// The Windows side of GFileSupportBase: a file's forks, its data and its
// NTFS streams.
class PWinFileSupportImp {
public:
    // Appends the data fork (the empty name), then one fork per named stream
    // in the order the system lists them; the caller owns the new objects.
    // Never raises: a file whose streams cannot be listed (no native call,
    // a file that does not open, a volume without streams) has the data fork
    // alone.
    static void CreateForks(const GPathName& file, GTable<GForkBase<PWinForkImp>*>& forks);
};
