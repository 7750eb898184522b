#pragma once
#include "GBuffer.h"
#include "GDict.h"
#include "GString.h"
#include "GTable.h"

// What the variable picker offers and how a variable's text holds its
// parameters: the caller's business, not the window's. The window knows only
// the names "%Page Number%", "%Page Count%" and "%Page Box Dimensions%" and
// the parameter keys "offset", "padding" (decimal integers) and "box"
// ("Media", "Crop", "Trim", "Bleed", "Art"). Owned by the caller, it must
// outlive the window.
class GQUIVariableSource {
public:
    // Appends the variables to offer, in display order; an empty text stands
    // for a separator.
    virtual void GetVariables(GTable<GString>& variables) = 0;
    // Replaces a variable text (parameters included) by its present value.
    virtual void GetPresentValue(GString& text) = 0;
    // The name and the parameters of a variable text.
    virtual void SplitVariable(const GString& text, GBuffer& name,
                               GDict<GBuffer, GString>& parameters) = 0;
    // The variable text of a name and parameters.
    virtual void JoinVariable(const GBuffer& name, const GDict<GBuffer, GString>& parameters,
                              GString& text) = 0;

protected:
    GQUIVariableSource() = default;
    GQUIVariableSource(const GQUIVariableSource&) = default;
    GQUIVariableSource& operator=(const GQUIVariableSource&) = default;
    // Never deleted through the interface: the caller owns its source.
    ~GQUIVariableSource() = default;
};
