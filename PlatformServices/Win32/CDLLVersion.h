#pragma once
#include <cstdint>

class GString;

// Reads the version number of a program file from its version resource. The
// name is tried in the Windows folder, the system folder, the current folder
// and as given; the first file with a version wins. The version text of the
// resource's translation (or of the user's language in Unicode) is read as
// "major.minor.build" or "major,minor,build"; without one, the fixed file
// version decides. Each call keeps its text to itself, so threads may read
// versions at the same time.
class CDLLVersion {
public:
    CDLLVersion() = default;
    virtual ~CDLLVersion() = default;

    // False when no candidate yields a version; the numbers are then left alone.
    bool GetFileVersion(const GString& fileName, int32_t& major, int32_t& minor, int32_t& build);
};
