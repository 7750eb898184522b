#pragma once

#include "PWinFileSupportImp.h"

class GPathName;

// Static operations on whole files, over the platform's file support
// (GFileSupportBase<PWinFileSupportImp> on Windows).
// TODO(files): the content-kind detection of the stream utilities completes
// this class: FileIsOfType(path, GTypeEnums::Types) (false for a missing
// file, else GStreamSupport::StreamIsOfType on a GFileInStream of it) and
// GetFileType(path) (0 for a missing file, else
// GStreamSupport::GetStreamType on a GFileInStream of it).
template <class Imp>
class GFileSupportBase : public Imp {
public:
    // Whether the two files hold the same bytes: lengths first, then blocks
    // of 4,096 bytes up to the first difference. A GSimpleException on the
    // way gives false; other failures, such as a file that cannot be opened,
    // are raised.
    static bool AreEqual(const GPathName& first, const GPathName& second);
};
