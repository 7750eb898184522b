#pragma once
#include "GPrefModule.h"

class GEncoding;
class GPathName;

// The preference text file under the file-backed modules: read into groups,
// and replaced whole. A new text is written beside the file and renamed over
// it, so that a write that breaks off leaves the old file whole. A file that
// was read only in part is first kept whole as "<name>.damaged" beside it
// (made the same way, replacing an older copy): the save writes what could
// be read, and would otherwise lose the rest.
class GPrefTextFile {
public:
    typedef GPrefModule::Groups Groups;
    // Called after the text is written and before it replaces the file.
    typedef void (*WritePause)();

    // Empties groups and reads the file into them; a missing file gives none.
    // False when the file was damaged: the reading stopped at text it could
    // not take in, so that the file holds more than the groups.
    static bool Read(const GPathName& path, const GEncoding* encoding, Groups& groups);
    // The module's preference text in the encoding replaces the file; with
    // keepDamaged the file there is kept aside first. Any failure leaves the
    // file as it was. pause may be null.
    static void Replace(const GPathName& path, const GPrefModule& module, const GEncoding* encoding,
                        bool keepDamaged, WritePause pause);
    // "<name>.damaged" beside the file.
    static GPathName GetDamagedPathName(const GPathName& path);
};
