#pragma once
#include <windows.h>
#include <aclapi.h>

// Scopes of the security calls of the Win32 file-system layer: each releases
// what it holds on every way out, and its clean-up never raises.
namespace PSecurityScopes {

// A block of the security calls (descriptor or ACL), freed with LocalFree.
struct LocalBlock {
    void* block = nullptr;
    LocalBlock() = default;
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;
    ~LocalBlock()
    {
        if (block)
            LocalFree(block);
    }
};

// The calling thread impersonates the process's own context while it lives.
class Impersonation {
public:
    Impersonation() : mActive(ImpersonateSelf(SecurityImpersonation) != FALSE) {}
    ~Impersonation()
    {
        if (mActive)
            RevertToSelf();
    }
    Impersonation(const Impersonation&) = delete;
    Impersonation& operator=(const Impersonation&) = delete;

private:
    bool mActive;
};

// The thread's token, or the process's when the thread has none; a failing
// process-token open raises.
class CallerToken {
public:
    CallerToken();
    ~CallerToken();
    CallerToken(const CallerToken&) = delete;
    CallerToken& operator=(const CallerToken&) = delete;

    HANDLE Get() const { return mToken; }
    // Closes it now; a failure raises.
    void Close();

private:
    HANDLE mToken = nullptr;
};

}  // namespace PSecurityScopes
