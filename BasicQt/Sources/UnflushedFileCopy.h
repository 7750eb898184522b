#pragma once
#include <QString>

namespace Quorvel {

// The copy of one regular file that QFile::copy makes on this platform (the
// same bytes, a new file with the current dates, the permissions Qt reads
// from the source and sets on the copy; the destination must not exist),
// without the flush to disk that Qt's own fallback copy forces on every file.
// Windows' own copy does not flush either.
//
// Returns false, having made nothing, for anything it does not copy itself
// (no regular file, an existing destination, a failing call): the caller then
// asks QFile::copy, whose result and error text stay the reference.
bool CopyFileUnflushed(const QString& source, const QString& destination);

}  // namespace Quorvel
