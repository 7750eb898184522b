#pragma once
// What a path must look like before it takes the long-path form.
#include <string>

namespace PWin32LongPath {

// Windows cleans a plain path before the file system sees it, and passes a
// path in the long form ("\\?\", "\\?\UNC\") on as it stands. So the long form
// of a path names what its plain form names only when it is written the way
// Windows would have cleaned it: this gives an absolute native path (a drive's
// "C:\..." or a network path's "\\server\share\...") so written. '/' separates
// as '\' does, runs of separators become one, "." names go, ".." takes off the
// name before it (never the drive or the share), and a name loses its
// trailing dots and blanks (one left empty goes). A trailing separator stays.
// Any other text (a relative path, a drive without its root folder, a path
// that already has a prefix, "\\.\" device paths) comes back unchanged.
std::u16string Cleaned(const std::u16string& native);

}  // namespace PWin32LongPath
