#pragma once
#include <QString>

namespace Quorvel {

// The long form ("\\?\C:\...", "\\?\UNC\server\...") of the paths the ZIP
// layer hands the Win32 calls, so that no call works at 259 units and fails
// at 260. An unprefixed path is cleaned of "." and ".." as Windows would
// clean it; a prefixed one is taken as it is.
class ZipNativePath {
public:
    // A Qt-side path through the path seam (GBQCNativePath::toWin32), made
    // absolute against the current folder first.
    static QString Long(const QString& path);
    // A Win32 path (as minizip hands one back): its long form, a relative one
    // taken against the current folder.
    static QString LongForm(const QString& win32);
};

}  // namespace Quorvel
