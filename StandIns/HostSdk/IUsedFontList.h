#pragma once
#include "IPMUnknown.h"
#include "PMString.h"

// The fonts a document uses (the document's interface 44804).
class HOSTSDK_API IUsedFontList : public IPMUnknown {
public:
    enum { kDefaultIID = 44804 };

    // op 3: the number of missing fonts the last op 17 found (0 before it).
    virtual int32_t GetMissingFontCount() const = 0;
    // op 4: the name of the missing font at an index counted from 0, empty
    // out of range. The host names no operation for this; op 4 is this
    // stand-in's choice.
    virtual PMString GetNthMissingFontName(int32_t index) const = 0;
    // op 17: looks at the document's fonts anew.
    virtual void CollectFonts() = 0;
};
