#pragma once
#include "GString.h"
#include "GTable.h"
#include "PRegistryData.h"

// A multi-string value (7): its texts, the empty text after the last
// terminator included.
class PRegistryDataStringTable : public PRegistryData {
public:
    explicit PRegistryDataStringTable(const GTable<GString>& texts) : PRegistryData(7), mTexts(texts) {}
    const GTable<GString>& GetStrings() const { return mTexts; }

private:
    GTable<GString> mTexts;
};
