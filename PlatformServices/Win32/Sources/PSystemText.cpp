// The members of PSystem that answer in the framework's text, byte-string and
// table types.
#include "PSystem.h"

#include <memory>

#include "GASCIIEncoding.h"
#include "GString.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"

namespace {

const DWORD cPathBufferLength = 32766;
// What the name queries are given, in UTF-16 units.
const DWORD cNameBufferLength = 255;
const char* const cFallbackLanguage = "enUS";

// A name as the system reported it: a terminator counted with it is dropped.
void SetName(GString& name, const WCHAR* units, DWORD count)
{
    if (count > cNameBufferLength)
        count = cNameBufferLength;
    if (count != 0 && units[count - 1] == 0)
        --count;
    name.Set(reinterpret_cast<const unsigned char*>(units), int32_t(2 * count),
             GUnicodeEncoding::GetInstance(), true);
}

}  // namespace

GBuffer PSystem::CreateHInstancePathUnicode(HINSTANCE instance)
{
    std::unique_ptr<WCHAR[]> path(new WCHAR[cPathBufferLength]);
    DWORD length = GetModuleFileNameW(instance, path.get(), cPathBufferLength);
    if (length > cPathBufferLength)
        length = 0;
    return GBuffer(reinterpret_cast<const unsigned char*>(path.get()), int32_t(2 * length));
}

GBuffer PSystem::CreateModulePathUnicode()
{
    return CreateHInstancePathUnicode(nullptr);
}

GBuffer PSystem::CreateDLLPathUnicode()
{
    return CreateHInstancePathUnicode(sInstance);
}

bool PSystem::GetNetworkName(GString& name)
{
    WCHAR units[cNameBufferLength];
    DWORD count = cNameBufferLength;
    if (!GetComputerNameExW(ComputerNameDnsHostname, units, &count)) {
        name.Clear();
        return false;
    }
    SetName(name, units, count);
    return true;
}

bool PSystem::GetLogonName(GString& name)
{
    WCHAR units[cNameBufferLength];
    DWORD count = cNameBufferLength;
    if (!GetUserNameW(units, &count)) {
        name.Clear();
        return false;
    }
    SetName(name, units, count);
    return true;
}

void PSystem::GetPreferredLanguage(const GTable<GBuffer>& supported, GBuffer& code)
{
    const GBuffer user(UserLanguageCode());
    code = supported.Find(user) >= 0 ? user : GBuffer(cFallbackLanguage);
}

bool PSystem::GetEtherAddress(GTable<GBuffer>& addresses)
{
    std::vector<EtherAddress> gathered;
    if (!GatherEtherAddresses(gathered))
        return false;
    addresses.RemoveAll();
    for (const EtherAddress& address : gathered)
        addresses.Append(GBuffer(address.data(), int32_t(address.size())));
    return true;
}

bool PSystem::GetEtherAddress(GTable<GString>& addresses)
{
    addresses.RemoveAll();
    std::vector<EtherAddress> gathered;
    if (!GatherEtherAddresses(gathered))
        return false;
    for (const EtherAddress& address : gathered)
        addresses.Append(GString(FormatEtherAddress(address).c_str()));
    return true;
}
