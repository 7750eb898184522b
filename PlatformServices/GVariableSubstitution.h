#pragma once
#include "GNonCopyable.h"
#include "GString.h"

// Replaces machine-specific parts of stored texts by tokens and back, so that a
// stored text stays valid when the folders it names move. The preference store
// asks each substitutor whether it handles a kind of text before using it.
class GVariableSubstitution : private GNonCopyable {
public:
    enum StringType { kPathNameString = 1 };

    virtual void ToVariables(GString& text) = 0;
    virtual void FromVariables(GString& text) = 0;
    virtual bool WillProcessStringTypes(StringType type) = 0;
    virtual ~GVariableSubstitution() = default;
};
