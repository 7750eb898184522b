/*
 * Holds a path string exactly as given, unchecked, and returns it unchanged.
 */
#include "IDFile.h"

IDFile::IDFile() = default;

IDFile::IDFile(const PMString& path) : fPath(path) {}

const PMString& IDFile::GetString() const
{
    return fPath;
}
