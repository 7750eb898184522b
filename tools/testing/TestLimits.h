#pragma once
#include <sys/resource.h>

#include <string>

// Limits that make a real system call fail part way, without mocks: a write
// that runs out of room, a folder the process may not change, an entry that
// may not be removed.

// Lowers this process's file-size limit for its lifetime, so that writing
// beyond `bytes` fails with EFBIG instead of raising SIGXFSZ. Process-wide:
// meant for a test's own process or a forked child.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Takes the capabilities that let root pass over permission bits (DAC
// override, DAC read-search, owner override) out of the calling thread's
// effective set for its lifetime, so that a folder without write permission
// refuses root as it refuses any user. The permitted set is kept, so the
// destructor puts them back. For a process that is not root there is nothing
// to take: the bits already apply.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

    // True when permission bits now apply to this thread.
    bool Active() const { return active_; }

private:
    bool active_ = false;
    bool changed_ = false;
    unsigned saved_ = 0;
};

// Makes one file or folder immutable for its lifetime (the flag `chattr +i`
// sets): it can be read, but neither removed nor renamed, by root too, while
// its folder stays writable, so that a removal next to it still works. Needs
// root's immutable capability and a file system that keeps the flag.
class ImmutableEntry {
public:
    explicit ImmutableEntry(const char* path);
    ~ImmutableEntry();
    ImmutableEntry(const ImmutableEntry&) = delete;
    ImmutableEntry& operator=(const ImmutableEntry&) = delete;

    // True when the entry now refuses to go.
    bool Active() const { return active_; }

private:
    bool SetFlag(bool on);

    std::string path_;
    bool active_ = false;
};
