#pragma once
#include <cstdint>

#include "GDict.h"

// Which optional parts of the bleed and marks pane the export dialog shows:
// flag 0 the slug-area box, 1 the print-spreads box, 2 the bleed-mark box,
// 3 the mark-weight label and list. All four are false after construction;
// the host integration turns on what its export supports.
class GVPTSaveAsOptions {
public:
    enum Option : int32_t { cSlugArea = 0, cPrintSpreads = 1, cBleedMark = 2, cMarkWeight = 3 };

    GVPTSaveAsOptions();

    // False for a flag never set.
    bool Get(int32_t option) const;
    void Set(int32_t option, bool on);

private:
    GDict<int32_t, bool> mOptions;
};
