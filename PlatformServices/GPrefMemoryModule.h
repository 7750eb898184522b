#pragma once
#include "GPrefModule.h"

class GString;

// A preference module whose storage is a second set of groups in memory: a
// flush copies the live groups there, a refresh brings them back. It can be
// filled from a preference text and gives its groups as one.
class GPrefMemoryModule : public GPrefModule {
public:
    GPrefMemoryModule();
    // Reads the preference text in the string's own encoding; the module is
    // not dirty afterwards. A text that is no preference text gives no groups.
    explicit GPrefMemoryModule(const GString& text);
    ~GPrefMemoryModule() override;

    // The preference text of the live groups, as text of the Unicode encoding
    // (without a byte-order mark: the string knows its encoding).
    void GetPrefsData(GString& text) const;

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    Groups mStored;
};
