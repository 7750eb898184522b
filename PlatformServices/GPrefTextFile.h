#pragma once
#include "GPrefModule.h"

class GEncoding;
class GPathName;

// The preference text file under the file-backed modules: read into groups,
// and replaced whole. A new text is written beside the file under a name of
// its own and renamed over it (GPrefTemporaryFile), so that the file always
// holds one writer's whole text, however many write it at once, and a write
// that breaks off leaves the old file whole. Saved through symbolic links,
// the file they lead to is replaced and the links stay links. A file that was
// read only in part is first kept whole beside it as "<name>.damaged", or
// "<name>.damaged.<n>" (2, 3, ...) where that is taken: the save writes what
// could be read, and would otherwise lose the rest. A kept copy is never
// replaced, since it may hold what no other file does.
//
// A byte-order mark at the start of a file tells its encoding, whatever the
// module's; what a file without one is in depends on who writes the file.
class GPrefTextFile {
public:
    typedef GPrefModule::Groups Groups;
    // Called after the text is written and before it replaces the file.
    typedef void (*WritePause)();

    enum Writers {
        // Modules of this framework in the module's own encoding: a text
        // without a mark is in that encoding; only a UTF-16 text gets one.
        cModulesOfItsEncoding,
        // Programs in encodings of their own too, which read a text without a
        // mark in the platform's code page: a text in UTF-8 is written with
        // its mark. A text without one is read in the module's encoding when
        // that is a code page (it writes no mark), or in UTF-8 when the
        // module writes UTF-8 and the bytes are all UTF-8 (as older versions
        // wrote it), else in the platform's code page.
        cProgramsOfAnyEncoding
    };

    // Empties groups and reads the file into them; a missing file gives none.
    // False when the file was damaged: the reading stopped at text it could
    // not take in, so that the file holds more than the groups.
    static bool Read(const GPathName& path, const GEncoding* encoding, Writers writers, Groups& groups);
    // The module's preference text in the encoding replaces the file, in a
    // folder made when missing; with keepDamaged the file there is kept aside
    // first. Any failure leaves the file as it was. pause may be null.
    static void Replace(const GPathName& path, const GPrefModule& module, const GEncoding* encoding,
                        Writers writers, bool keepDamaged, WritePause pause);
    // "<name>.damaged" beside the file: the first name a kept copy takes.
    static GPathName GetDamagedPathName(const GPathName& path);
};
