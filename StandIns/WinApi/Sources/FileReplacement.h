#pragma once
// How the stand-in replaces a file it stores (a copy's destination, a
// shortcut, a file moved across volumes, a registry store, an attribute
// entry, a clipboard format): the new content goes into a file of its own
// beside the target, made new under a name no other write has, and is
// renamed over the target only once it is whole. Readers see the old file or
// the new one; a write that fails removes only the new file; a process that
// dies on the way leaves the old file where it was, at most with a stale new
// one (".standin-new-...") beside it.
#include <sys/types.h>

#include <cerrno>

#include <string>

#include "StandInFiles.h"

namespace StandIn {

class FileReplacement {
public:
    explicit FileReplacement(std::string target);
    // Removes the new file unless it was put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the new file, empty, with the permission bits `mode` less the
    // umask; false with errno.
    bool Begin(mode_t mode);
    // Makes the new file for a file a Windows call replaces whole (see
    // OpenForReplacing): it takes the old file's permission bits, owner and
    // creation time, or those of a file made new where there was none, and
    // `attributes` as CreateFileW gives them; false with errno.
    bool Begin(const ReplacedFile& old, DWORD attributes);

    int Descriptor() const { return fd_; }
    // Appends `size` bytes to the new file; false with errno.
    bool Write(const void* bytes, size_t size);

    // Closes the new file and renames it onto the target: over whatever
    // stands there with `replace` (a link there is replaced itself), else
    // only where nothing does (EEXIST). What was kept of a file it replaced
    // is forgotten. False with errno, the new file removed.
    bool Commit(bool replace = true);

    // Renames `from` onto `to` in one step: over whatever stands there with
    // `replace` (a link there is replaced itself), else only where nothing
    // does (EEXIST otherwise, even for a name made just before), with a link
    // and an unlink where the file system has no such rename. False with
    // errno.
    static bool Rename(const std::string& from, const std::string& to, bool replace);

    // The file that saving a store at `path` replaces, so that a symbolic link
    // there stays a link: where the chain of links from it ends (every link
    // on the way followed, as an open follows them), or `path` itself where
    // no link stands. False with errno where a link leads nowhere (ENOENT)
    // or back to itself (ELOOP): nothing may be written then.
    static bool FinalTarget(const std::string& path, std::string& target);

    // Replaces the store at `target` (its final target, see FinalTarget) by
    // `size` bytes (mode as for Begin).
    static bool WriteWhole(const std::string& target, const void* bytes, size_t size, mode_t mode);

    // A name in the folder of `path`, ".standin-<kind>-<random>", for
    // something the stand-in puts beside it; short enough for any folder.
    // The caller makes it exclusively and takes another on EEXIST.
    static std::string NameBeside(const std::string& path, const char* kind);

    // Calls `make` with names from NameBeside until it makes one (true, the
    // name in `made`) or fails other than with EEXIST (false with errno).
    template <class Make>
    static bool MakeBeside(const std::string& path, const char* kind, Make make, std::string& made)
    {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = NameBeside(path, kind);
            if (make(name)) {
                made = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

private:
    static constexpr int kNameAttempts = 100;

    void Discard();

    std::string target_;
    std::string new_;
    int fd_ = -1;
};

}  // namespace StandIn
