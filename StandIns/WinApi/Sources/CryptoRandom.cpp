#include "bcrypt.h"

#include <sys/random.h>

#include <cerrno>

#include "FailureSwitch.h"

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG count, ULONG flags)
{
    if (algorithm != nullptr || (flags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0)
        return STATUS_INVALID_HANDLE;
    if (buffer == nullptr && count > 0)
        return STATUS_INVALID_PARAMETER;
    if (StandIn::CallFails("BCryptGenRandom"))
        return STATUS_UNSUCCESSFUL;
    // getrandom may answer short for large requests or be interrupted.
    ULONG done = 0;
    while (done < count) {
        const ssize_t got = getrandom(buffer + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return STATUS_UNSUCCESSFUL;
        }
        done += ULONG(got);
    }
    return STATUS_SUCCESS;
}
