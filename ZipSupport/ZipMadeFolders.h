#pragma once
#include <QString>
#include <QStringList>

namespace Quorvel {

// The folders one entry's extraction makes on the way to its file. An entry
// that fails after they were made (a write that runs out of room, data that
// do not match their CRC, as a wrong password that passes the cipher's one
// check byte ends) takes them away again, so that a failed entry leaves
// nothing of its own; folders that were there before stay, and so does a
// made folder that is no longer empty (another entry's or another
// program's).
class ZipMadeFolders {
public:
    ZipMadeFolders() = default;
    // Removes the folders this object made, deepest first, unless Keep ran.
    ~ZipMadeFolders();
    ZipMadeFolders(const ZipMadeFolders&) = delete;
    ZipMadeFolders& operator=(const ZipMadeFolders&) = delete;

    // Makes the folder at `path` and every missing folder above it, one
    // level at a time. False where a level cannot be made or something that
    // is not a folder stands in the way; what was made up to then is noted.
    bool Make(const QString& path);
    // The entry is whole: the folders stay.
    void Keep() { mMade.clear(); }

private:
    QStringList mMade;  // absolute paths, the topmost first
};

}  // namespace Quorvel
