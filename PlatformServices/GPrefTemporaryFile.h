#pragma once
#include <cstdint>

#include "GPathName.h"

class GBuffer;

// The new text of a preference file, written beside it under a name of its
// own and renamed over it, so that the file always holds one writer's whole
// text: the old one or the new one, never a mixture, whoever else writes it.
//
// The name is "<target's leaf>.<process id>-<number>.tmp", created anew: an
// existing file of that name is never taken, removed or written through; the
// next number is tried instead. The file stays open, shared for deletion only,
// from its creation until it has been renamed or removed, so that every live
// temporary is held open by its writer. Destroyed before the rename, it
// removes its own file, and nothing else. A writer that dies leaves its
// temporary beside the target and the target whole.
class GPrefTemporaryFile {
public:
    // Creates the file in the target's folder, which must exist.
    explicit GPrefTemporaryFile(const GPathName& target);
    ~GPrefTemporaryFile();
    GPrefTemporaryFile(const GPrefTemporaryFile&) = delete;
    GPrefTemporaryFile& operator=(const GPrefTemporaryFile&) = delete;

    const GPathName& GetPathName() const { return mPath; }
    // Appends the bytes to the file.
    void Write(const GBuffer& bytes);
    // Renames the file over the target in one step; the file is gone then.
    // The target is the store's own file, its links followed already
    // (PWin32Replacement::FindStoreTarget), that existed then or not: where
    // it did not, nothing standing at its name by now is replaced but a file
    // that an open reaches (a link that leads nowhere fails with 2).
    void RenameOverTarget(bool targetExists);
    // Renames the file to name only where nothing stands there (then the file
    // is gone); false, the file kept, where something does.
    bool RenameToFreeName(const GPathName& name);

    // Removes the temporaries that dead writers of the target left: names of
    // the form above, not written for the stale age, that nobody holds open
    // (every live writer holds its own). Failures are ignored: a leftover
    // that cannot be removed now is tried again by a later write.
    static void RemoveStale(const GPathName& target);
    // The stale age in seconds (600 by default). A temporary just made is
    // left alone, even when nobody holds it yet.
    static void SetStaleAge(int32_t seconds) { sStaleAge = seconds < 0 ? 0 : seconds; }
    static int32_t GetStaleAge() { return sStaleAge; }

private:
    GPathName mTarget;
    GPathName mPath;
    void* mHandle;  // the Windows handle, held until the rename or removal

    static inline int32_t sStaleAge = 600;
};
