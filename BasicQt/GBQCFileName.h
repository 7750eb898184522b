#pragma once
#include <QString>

// File names against the limits of a name: 255 UTF-16 units on Windows, 255
// bytes of the file system's encoding on POSIX. Names this system makes from
// another name (a hidden copy, an aside name) are cut to fit both, so that
// every name the file system takes gives one.
namespace GBQCFileName {

// The leading characters of `name` that take at most `limit` UTF-16 units
// and `limit` bytes of the file system's encoding (QFile::encodeName); a
// surrogate pair is never split.
QString leftWithin(const QString& name, int limit);

}  // namespace GBQCFileName
