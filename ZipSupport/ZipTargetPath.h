#pragma once
#include <QString>

namespace Quorvel {

// Keeps what an archive writes inside the folder it is extracted to. Entry
// names come from outside, and links already in the destination can lead
// elsewhere; both are checked before anything is made or written.
class ZipTargetPath {
public:
    // True when an entry name, with backslashes read as '/', starts with '/'
    // (also "//server"), starts with a drive ("C:") or has a ".." component.
    static bool LeadsOutside(const QString& name);

    // True when `path` lies in or at `folder`, both taken with every link of
    // their existing part resolved: the nearest existing level of each is
    // made canonical and the missing levels are appended as written. A path
    // whose nearest existing level is a dangling link lies nowhere.
    static bool LiesInside(const QString& folder, const QString& path);
};

}  // namespace Quorvel
