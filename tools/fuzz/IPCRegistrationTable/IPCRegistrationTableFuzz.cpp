// A registration table whose usable bytes are the input: the listings, the
// id draw and the removals must stay inside the table, list only entries that
// can name a queue and leave an end offset at a whole entry.
#include <cstdlib>

#include "../IPCSharedBlock.h"
#include "FuzzSupport.h"
#include "GIPCMessageQueueMgr.h"
#include "GSessionInfo.h"
#include "GShMemID.h"

namespace {

using Table = GIPCMessageQueueMgr;

Table& TestTable()
{
    static Table* table = [] {
        GShMemID::Initialize();
        return new Table(Table::cTestTable);
    }();
    return *table;
}

void CheckEndOffset(const IPCSharedBlock& block)
{
    const int32_t end = block.Word(8);
    if (end < Table::cHeaderSize || end > Table::cTableSize || (end - Table::cHeaderSize) % Table::cEntrySize != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    Table& table = TestTable();
    GSessionInfo& sessions = *GSessionInfo::GetInstance();
    static IPCSharedBlock block(std::string(static_cast<const char*>(sessions.GetMemoryPath(sessions.GetSessionID()))) + "QvlShDGIPCTest");
    block.Fill(data, size, Table::cTableSize);

    GTable<Table::SessionRegistration> all;
    table.GetRegistered(all);
    CheckEndOffset(block);
    if (all.GetCount() > Table::cMaxEntries)
        std::abort();
    for (int32_t i = 0; i < all.GetCount(); ++i) {
        const Table::Registration& entry = all[i].second;
        if (entry.first <= 0 || entry.second < 1 || entry.second > Table::cMaxRegistrationID)
            std::abort();
    }
    const int32_t pid = all.GetCount() > 0 ? all[0].second.first : 1;
    int32_t session = -2;
    GTable<int32_t> ids;
    table.GetRegistered(pid, session, ids);
    if (all.GetCount() > 0 && (ids.GetCount() == 0 || session != sessions.GetSessionID()))
        std::abort();
    table.IsRegistered(pid);
    const int32_t id = table.Register(99);
    if (id < 0 || id > Table::cMaxRegistrationID)
        std::abort();
    table.Unregister(99, id);
    table.Unregister(pid);
    CheckEndOffset(block);
    if (table.IsRegistered(pid))
        std::abort();
    return 0;
}
