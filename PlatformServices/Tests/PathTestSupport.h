#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GException.h"
#include "GPathName.h"

// Paths need the shared encodings, as the core layer starts them.
using PathTest = StringsTest;

inline GString Str(const std::u16string& units)
{
    return UnicodeString(units);
}

inline GPathName Path(const std::u16string& portable)
{
    return GPathName(Str(portable));
}

inline std::u16string Portable(const GPathName& path)
{
    return UnitsOf(path.GetCrossPlatformString());
}

// The id of the GException that `action` throws, or 0.
template <class Action>
int32_t ThrownId(Action action)
{
    try {
        action();
    } catch (const GException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

// The Windows base's own view of the text.
class PathProbe : public GPathName {
public:
    explicit PathProbe(const GPathName& path) : GPathName(path) {}
    using GPathName::GetLeafStartPosition;
    using GPathName::GetRootDirectoryLength;
    using GPathName::GetRootNameLength;
    using GPathName::GetStartPositionRelativePath;
};
