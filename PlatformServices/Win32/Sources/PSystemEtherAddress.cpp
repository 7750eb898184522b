// PSystem's adapter addresses as framework byte strings.
#include "PSystem.h"

#include "GBuffer.h"
#include "GTable.h"

bool PSystem::GetEtherAddress(GTable<GBuffer>& out)
{
    std::vector<EtherAddress> addresses;
    if (!GatherEtherAddresses(addresses))
        return false;
    out.RemoveAll();
    for (const EtherAddress& address : addresses)
        out.Append(GBuffer(address.data(), int32_t(address.size())));
    return true;
}
