#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GVariableSubstitution.h"

// Stores path texts with tokens in place of up to four special folders, so a
// stored path follows the folder on another machine or account. The folders
// are replaced in a fixed order (global preferences, user preferences,
// temporary folder, resources); only path texts are handled. Matching is exact,
// on the folders' portable texts.
class GVariableSubstitutionImp : public GVariableSubstitution {
public:
    enum PathNameTypes : int32_t {
        kGlobalPreferences = 1,  // special folder -3
        kUserPreferences = 2,    // -4
        kSystemGlobalTemp = 4,   // -2
        kResourceFolder = 0x1000,  // 11
        kAllPathNameTypes = -1
    };

    static const GBuffer cBuffer_QuorvelGlobalPreferences;
    static const GBuffer cBuffer_QuorvelUserPreferences;
    static const GBuffer cBuffer_SystemGlobalTemp;
    static const GBuffer cBuffer_QuorvelResourceFolder;

    // flags: PathNameTypes bits.
    explicit GVariableSubstitutionImp(int32_t flags = kAllPathNameTypes);

    void ToVariables(GString& text) override;
    void FromVariables(GString& text) override;
    bool WillProcessStringTypes(StringType type) override;

private:
    PathNameTypes mFlags;
};
