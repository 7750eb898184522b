#pragma once
#include "GSessionInfo.h"

// The Windows answers of GSessionInfo. Windows 2000, XP and Server 2003
// workstation editions (OS codes 3003 to 3007) have no session namespaces:
// there the own session is -1, the list holds only -1 and every prefix is
// empty. Elsewhere the terminal services answer; the own session is asked
// once, when the object is made.
class PWinSessionInfo : public GSessionInfo {
public:
    PWinSessionInfo();

    int32_t GetSessionID() override { return mSessionID; }
    void GetSessionIDs(GTable<int32_t>& ids) override;
    // "Global\" for a negative id, "Session\<id>\" otherwise.
    GBuffer GetMemoryPath(int32_t sessionID) override;

private:
    static bool HasSessionNamespaces();
    // The terminal-services session of this process, or -1.
    static int32_t QueryOwnSession();

    int32_t mSessionID;
};
