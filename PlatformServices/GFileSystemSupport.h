#pragma once
#include <cstdint>

#include "GDict.h"
#include "GPathName.h"

template <class Imp>
class GFileSystemBase;

// The path rules file-system operations share, and their one table of
// special folders.
class GFileSystemSupport {
public:
    // Throws 40068 "Invalid path" for a path without a root name ("/a" too).
    static void ThrowIfRelative(const GPathName& path);
    // Whether inner lies somewhere below outer (paths compare ignoring case).
    static bool IsBelow(const GPathName& inner, const GPathName& outer);

private:
    template <class Imp>
    friend class GFileSystemBase;

    // The special folders by id, registered by the layers or computed on
    // first request: one table for the process, whatever the platform layer
    // (defined with the framework's other namespace-scope objects).
    static GDict<int32_t, GPathName> sSpecialPaths;
};
