#pragma once

class GPathName;

// The path rules file-system operations share.
class GFileSystemSupport {
public:
    // Throws 40068 "Invalid path" for a path without a root name ("/a" too).
    static void ThrowIfRelative(const GPathName& path);
    // Whether inner lies somewhere below outer (paths compare ignoring case).
    static bool IsBelow(const GPathName& inner, const GPathName& outer);
};
