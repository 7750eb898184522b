#pragma once
#include "GBuffer.h"
#include "GString.h"

// Text settings addressed by a group and a key.
class GSettingsInterface {
public:
    virtual ~GSettingsInterface() = default;
    // The value, or GString::cEmptyString when the group or key is missing.
    virtual const GString& Get(const GBuffer& group, const GBuffer& key) const = 0;
    virtual void Set(const GBuffer& group, const GBuffer& key, const GString& value) = 0;
    virtual bool Has(const GBuffer& group, const GBuffer& key) const = 0;
};
