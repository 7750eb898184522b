#pragma once
#include "GPathName.h"
#include "GPrefModule.h"

class GEncoding;

// A preference file that several processes read and write at once. Every
// read holds a shared lock and every write the exclusive lock on a companion
// lock file (the file's extension followed by "lock": "Quorvel.uprefs" is
// guarded by "Quorvel.uprefslock"), waiting for it, so that no process reads
// a half-written file.
//
// Other programs read and write the file too, each in its own encoding, and
// read a text without a byte-order mark in the platform's code page; so a
// text in UTF-8 is written with its mark, and a mark tells the encoding of
// what is read. A file without one is read in the module's encoding when
// that is a code page (whose text has no mark), in UTF-8 when the module
// writes UTF-8 and every byte reads as UTF-8 (as older versions wrote it
// without a mark), and otherwise in the platform's code page
// (GPrefTextFile::cProgramsOfAnyEncoding). What the module writes, a module
// of the same encoding reads back unchanged.
//
// A write keeps what other processes stored since this module last read the
// file: under the exclusive lock it reads the file again, applies this
// module's own changes (added, changed and removed keys, removed groups) made
// since its last read or write, writes the result to a temporary file of its
// own beside the preference file and renames that over it (GPrefTextFile), so
// that a writer that dies midway leaves the old file whole. The result
// becomes the module's content.
// A file that it reads only in part there (damaged) is first kept whole
// beside it as "<name>.damaged" (GPrefTextFile).
class GPrefSharedFileModule : public GPrefModule {
public:
    // Reads the file at once; errors of that read are swallowed and the
    // module keeps what was read before them.
    GPrefSharedFileModule(const GPathName& path, const GEncoding* encoding);
    // Unsaved changes are dropped.
    ~GPrefSharedFileModule() override;

    // Test seam only: called during each write after the temporary file is
    // written and before it replaces the preference file (null: none), so
    // that a test can end the writer there.
    typedef void (*WritePause)();
    static void SetWritePause(WritePause pause) { sWritePause = pause; }

protected:
    void ReadDict() override;
    void WriteDict() override;
    // A discarding end brings back, with the groups, what the file held when
    // the temporary use began; otherwise a read or write inside the use would
    // make the next write take the keys it saw there for this module's own
    // removals.
    void TempUseBegins() override { mBaseAtTempStart = mBase; }
    void TempUseEnds(bool discarded) override;

private:
    void GetLockPathName(GPathName& lockPath) const;
    // Parses the file into `groups` without locking; a missing file gives
    // none. False when the file was read only in part (damaged).
    bool ReadFileInto(Groups& groups) const;

    GPathName mPath;
    Groups mBase;  // the file's groups as this module last read or wrote them
    Groups mBaseAtTempStart;  // mBase when the outermost temporary use began

    static inline WritePause sWritePause = nullptr;
};
