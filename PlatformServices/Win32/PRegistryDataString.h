/*
 * Holds a text registry value, giving the base type code 1; GetString returns the text.
 */
#pragma once
#include "GString.h"
#include "PRegistryData.h"

// A text value (1).
class PRegistryDataString : public PRegistryData {
public:
    explicit PRegistryDataString(const GString& text) : PRegistryData(1), mText(text) {}
    const GString& GetString() const { return mText; }

private:
    GString mText;
};
