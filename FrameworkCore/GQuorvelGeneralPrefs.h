#pragma once

#include "GBuffer.h"

// The keys of the general preferences that the maker's products share.
class GQuorvelGeneralPrefs {
public:
    GQuorvelGeneralPrefs() = delete;

    static const GBuffer cGroupIDGeneralPrefs;  // "General"
    static const GBuffer cPrefIDLanguage;       // "Language"
    static const GBuffer cPrefIDUnit;           // "Unit": the default unit's symbol
};
