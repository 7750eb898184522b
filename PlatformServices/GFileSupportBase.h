#pragma once

#include "GTypeEnums.h"
#include "PWinFileSupportImp.h"

class GPathName;

// Static operations on whole files, over the platform's file support
// (GFileSupportBase<PWinFileSupportImp> on Windows).
template <class Imp>
class GFileSupportBase : public Imp {
public:
    // Whether the two files hold the same bytes: lengths first, then blocks
    // of 4,096 bytes up to the first difference. A GSimpleException on the
    // way gives false; other failures, such as a file that cannot be opened,
    // are raised.
    static bool AreEqual(const GPathName& first, const GPathName& second);
    // The kind of content by the file's first bytes: false, or 0 (nothing
    // recognised), for a file that does not exist.
    static bool FileIsOfType(const GPathName& file, GTypeEnums::Types kind);
    static GTypeEnums::Types GetFileType(const GPathName& file);
};
