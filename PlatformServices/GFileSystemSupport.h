#pragma once

class GPathName;

// The path rule every file-system operation shares.
class GFileSystemSupport {
public:
    // Throws 40068 "Invalid path" for a path without a root name ("/a" too).
    static void ThrowIfRelative(const GPathName& path);
};
