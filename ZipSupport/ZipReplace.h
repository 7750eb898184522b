#pragma once
#include <QString>

namespace Quorvel {

// The one way the ZIP layer replaces a stored file (an archive that gains
// entries or is made anew, an extracted file put in place, a file the
// background extraction set aside and puts back): the old file stays whole
// until its replacement is whole. The target is the name given: an archive
// saved in place names the file its links lead to (StoredFile).
//
//   Begin    makes the new file beside the target under a hidden name of its
//            own (NewPath: "." + the target's name + "." + a unique part +
//            ".part"), empty or as a copy of the target, with the target's
//            permissions; the caller writes it.
//   Commit   swaps: MoveFileExW with MOVEFILE_REPLACE_EXISTING puts the new
//            file in the target's place in one step; with `keepOld`, the
//            target first moves aside under a hidden name of its own
//            (AsidePath, ending ".old") and the new file takes its name.
//
// A failure at any step removes only what this replace made and puts back
// what it moved aside; Cancel and the destructor remove a new file not
// committed. Whatever moment a process dies at, the old file is under its own
// name or its aside name beside it, and the new one under its own or its
// ".part" name. Moves and removals go through the Win32 calls (MoveFileExW,
// DeleteFileW) with long paths, as a Windows build's would, so the Win32
// layer beneath forgets what it kept of every file that goes.
//
// The names beside a target are bounded in bytes of the file system's
// encoding, so every name the file system takes has them. The caller reads
// GetLastError after a failure.
class ZipReplace {
public:
    enum Start {
        cEmpty,         // an empty new file
        cCopyOfTarget,  // the target's bytes and attributes
    };

    explicit ZipReplace(const QString& targetPath);
    ~ZipReplace();
    ZipReplace(const ZipReplace&) = delete;
    ZipReplace& operator=(const ZipReplace&) = delete;

    // Fails, making nothing, when a file at the target cannot be opened for
    // writing (read-only, held, refused), as writing it in place would:
    // shared with no one for a copy, with everyone otherwise.
    bool Begin(Start start);
    const QString& NewPath() const { return mNewPath; }
    bool Commit(bool keepOld = false);
    // After Commit with keepOld: where the old file is now; empty when there
    // was none.
    const QString& AsidePath() const { return mAsidePath; }
    // Removes the new file when it was not committed.
    void Cancel();

    // The file that an in-place save at `path` (an archive added to or made
    // anew) replaces: `path` itself, or the file at the end of the symbolic
    // links there (GBQCLinkTarget), so that the new file is made, and the
    // old one set aside, beside that file and a link stays a link. Empty,
    // with the last error set, when the links cannot be followed:
    // ERROR_FILE_NOT_FOUND for a link to nothing, ERROR_CANT_RESOLVE_FILENAME
    // for a loop, as opening through them fails on Windows. An extracted file
    // is put at its own name instead: a link there is replaced as any file.
    static QString StoredFile(const QString& path);

    // Puts a file that a Commit moved aside back at its target, replacing
    // what stands there.
    static bool PutBack(const QString& asidePath, const QString& targetPath);
    // Removes a file this layer made or set aside.
    static bool Remove(const QString& path);
    // A hidden name beside the target, unique per call: "." + as much of the
    // target's name as fits in 100 bytes + "." + a random part + `suffix`.
    static QString NameBeside(const QString& targetPath, const QString& suffix);

private:
    // Calls `make` with names beside the target (NameBeside with `suffix`)
    // until it makes one; only a name found taken tries another. The name,
    // or empty with the last error set.
    template <class Make>
    QString AtNewName(const QString& suffix, const Make& make) const;
    bool MayWriteTarget() const;
    bool MakeEmpty();
    bool MakeCopy();

    QString mTargetPath;
    QString mNewPath;
    QString mAsidePath;
};

}  // namespace Quorvel
