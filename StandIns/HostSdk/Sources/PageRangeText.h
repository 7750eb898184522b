#pragma once
// The page-range text of IPageList op 12.
#include <string>
#include <vector>

#include "HostSdkTypes.h"

namespace HostSdk {

class PageRangeText {
public:
    // Appends the numbers (from 1) of the pages the text names that exist in
    // a document of `pageCount` pages, in the text's order; false, appending
    // nothing, for a text outside the form (an empty one among them).
    static bool Parse(const std::u16string& text, int32_t pageCount, std::vector<int32_t>& pages);
};

}  // namespace HostSdk
