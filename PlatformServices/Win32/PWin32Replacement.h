#pragma once
#include <functional>

#include "GPathName.h"

// How the Windows file-system layer replaces a file or a folder that exists:
// the old one stays whole until its replacement is whole. Every replacing
// call of the layer (folder moves with overwrite, file copies with replace,
// shortcut copies and saves) goes through here, so that a write that runs out
// of room, a held file or a folder that refuses changes costs the caller the
// new one, never the old.
//
// A file: the new one is written beside the old under a name of this call's
// own, "<name>.~new-<8 hex digits>" (made by exclusive creation), and renamed
// over the old in one step. A failure before that rename removes the new one;
// the old one was never touched.
//
// A folder: the old one is moved aside into a folder of this call's own,
// "<name>.~old-<8 hex digits>/<name>", the new one is put in its place, and
// only then is the old one removed. A failure before the removal puts the old
// one back.
//
// A crash between two steps leaves the old one under its own name, or under
// the aside name beside it; nothing here ever removes a name it did not make
// in the same call.
//
// A store saved in place (a preference file, a shortcut made at a path) is
// the file at the end of the chain of symbolic links at its path, as an open
// that writes it would follow them: that file is replaced, and the links stay
// links. Copies and moves onto a name replace what stands at the name itself.
class PWin32Replacement {
public:
    // The file that saving a store at a path replaces.
    struct StoreTarget {
        GPathName path;  // the store's file: where the links end, or the path
        bool exists;     // false: nothing could be opened there
    };
    // Writes the new file at the path it is given (an empty file, made for it).
    using Writer = std::function<void(const GPathName& beside)>;
    // Puts the new folder at the target's path, which is free by then.
    using Placer = std::function<void()>;

    // Replaces the file target (or makes it, when there is none) with what
    // write makes. A target that an overwrite in place would be refused
    // (read-only: 5, open without sharing: 32, a folder: 5) is refused the
    // same way before anything is written.
    static void ReplaceFile(const GPathName& target, const Writer& write);

    // As ReplaceFile, for the store at path: its final target is replaced
    // (FindStoreTarget), the new file written beside that.
    static void ReplaceStore(const GPathName& path, const Writer& write);

    // Where the store at path lies: the final path of what an open of path
    // reaches (GetFinalPathNameByHandleW), or path itself where the open
    // finds nothing (2). A link that leads back to itself fails with the
    // open's code (1921), as does any other failure but a missing file.
    static StoreTarget FindStoreTarget(const GPathName& path);
    // Renames made, a whole file beside target.path, onto the store in one
    // step: over its file where it exists, else only where nothing stands
    // at the name. A name the open found nothing at, yet taken, holds a link
    // that leads nowhere: 2, nothing replaced. Should the open reach a file
    // there by now (another writer made it meanwhile), that file is
    // replaced. made stays where it is on a failure.
    static void PutStoreInPlace(const GPathName& made, const StoreTarget& target);
    // Renames from onto to only where nothing stands at to: false where
    // something does (80, 183); any other failure raises its code.
    static bool RenameToFreeName(const GPathName& from, const GPathName& to);

    // Replaces the folder target with what place puts there. The old folder
    // must be removable as a whole (no entry held without delete sharing, no
    // folder in it that refuses changes: 32 and 5) before it is moved aside.
    // What place throws passes on once the old folder is back.
    static void ReplaceFolder(const GPathName& target, const Placer& place);
};
