#pragma once
#include "IPMUnknown.h"
#include "UIDList.h"

class PMString;

// A document's pages (the document's interface 1324).
class HOSTSDK_API IPageList : public IPMUnknown {
public:
    enum { kDefaultIID = 1324 };

    // op 3: the number of pages.
    virtual int32_t GetPageCount() const = 0;
    // op 4: the id of the page at an index counted from 0; kInvalidUID out of
    // range.
    virtual UID GetNthPageUID(int32_t index) const = 0;
    // op 12: appends to `pages`, in the text's order, the pages a range text
    // names that exist: page numbers counted from 1 and spans "a-b" (a span
    // whose end is below its start runs backwards), separated by commas,
    // blanks allowed around each. 0 for a well-formed text (even when it names
    // no page that exists), 1 for any other, an empty one among them, which
    // appends nothing. `options` is kept in the ledger only.
    virtual ErrorCode GetPageUIDListFromRange(const PMString& range, UIDList* pages,
                                              int32_t options) const = 0;
};
