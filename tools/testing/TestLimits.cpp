/*
 * Scoped limits that make real calls fail: each constructor saves what it changes and its
 * destructor restores it. Capabilities go through raw version-3 capget and capset. The immutable
 * flag goes through ioctl on an opened descriptor.
 */
#include "TestLimits.h"

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the process.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit drops and the hard limit stays, so the destructor can raise it again
    // without privilege.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
}

namespace {

// All three capability numbers are below 32, so the first data word holds them.
constexpr unsigned cOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool ReadCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2])
{
    header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetEffective(unsigned effective)
{
    __user_cap_header_struct header;
    __user_cap_data_struct data[2];
    if (!ReadCapabilities(header, data))
        return false;
    // Permitted and inheritable sets are written back as read, which is what lets the destructor
    // restore the effective bits.
    data[0].effective = effective;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

WithoutPermissionOverride::WithoutPermissionOverride()
{
    __user_cap_header_struct header;
    __user_cap_data_struct data[2];
    if (!ReadCapabilities(header, data))
        return;
    saved_ = data[0].effective;
    // Nothing to drop, for example when not root: permission bits already apply, and changed_
    // stays false.
    if ((saved_ & cOverrides) == 0) {
        active_ = true;
        return;
    }
    changed_ = SetEffective(saved_ & ~cOverrides);
    active_ = changed_;
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    if (changed_)
        SetEffective(saved_);
}

ImmutableEntry::ImmutableEntry(const char* path) : path_(path)
{
    active_ = SetFlag(true);
}

ImmutableEntry::~ImmutableEntry()
{
    if (active_)
        SetFlag(false);
}

bool ImmutableEntry::SetFlag(bool on)
{
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        // Other inode flags are written back as read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return set;
}
