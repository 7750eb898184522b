#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GTable.h"

// Terminal-services sessions and the prefix that puts a kernel object's name
// into a session's namespace (or the global one, session -1). The
// process-wide instance is made on first use and lives until the module
// unloads. Nothing here raises: what the system cannot tell gives -1 as the
// session or a list holding only -1.
class GSessionInfo {
public:
    GSessionInfo() = default;
    GSessionInfo(const GSessionInfo&) = default;
    GSessionInfo& operator=(const GSessionInfo&) = default;
    virtual ~GSessionInfo();

    // The own session; -1 when none is known.
    virtual int32_t GetSessionID() = 0;
    // Empties the table, then -1 (the global namespace) and the sessions.
    virtual void GetSessionIDs(GTable<int32_t>& ids) = 0;
    // The text to put before a kernel object's name of that session.
    virtual GBuffer GetMemoryPath(int32_t sessionID) = 0;

    // The names the Win32 layer gives the same operations.
    int32_t GetCurrentSessionID() { return GetSessionID(); }
    GBuffer GetNamespacePrefix(int32_t sessionID) { return GetMemoryPath(sessionID); }

    static GSessionInfo* GetInstance();
};
