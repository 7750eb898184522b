#pragma once
#include "GPathName.h"
#include "GPrefModule.h"

// A preference module stored as a preference text file. It reads the file when
// made and again on Refresh, writes it (when dirty) only on FlushPrefs and
// SaveAs; destroying it drops unflushed changes. A byte-order mark in the file
// tells its encoding; a file without one is read in the module's encoding.
// Each write goes to a temporary file of its own beside the file and is
// renamed over it, so that the file always holds one writer's whole text,
// also when several processes write it (the last rename wins: merging
// other writers' keys is the shared module's work).
//
// A write never costs the file what the module could not read. When the last
// read failed (the file held by another program, access refused), the write
// reads the file again and puts this module's values over what it holds (a
// file it still cannot read fails the write and stays as it is); the result
// becomes the module's content. A file that was read only in part (damaged)
// is kept whole beside the new one as "<name>.damaged" (GPrefTextFile).
class GPrefFileModule : public GPrefModule {
public:
    // A file that is missing or cannot be read leaves the module empty.
    GPrefFileModule(const GPathName& path, const GEncoding* encoding);
    ~GPrefFileModule() override;

    // Writes the groups to the new path, which the module keeps from now on.
    virtual void SaveAs(const GPathName& path);
    const GPathName& GetPathName() const { return mPath; }

protected:
    void ReadDict() override;
    void WriteDict() override;
    // A discarding end brings back, with the groups, whether the module knew
    // the file when the temporary use began: groups from before a failed read
    // must not be written over the file after a save inside the use.
    void TempUseBegins() override { mReadFailedAtTempStart = mReadFailed; }
    void TempUseEnds(bool discarded) override
    {
        mReadFailed = mReadFailed || (discarded && mReadFailedAtTempStart);
    }

private:
    // The groups to write after a failed read: the file's, read now, with
    // this module's values over them.
    Groups ReadAgainAndMerge(bool& damaged) const;

    GPathName mPath;
    bool mReadFailed;  // the last read of mPath raised: the module does not know the file
    bool mDamaged;     // the last read of mPath stopped at text it could not take in
    bool mReadFailedAtTempStart;  // mReadFailed when the outermost temporary use began
};
