// GetAdaptersInfo over the machine's network interfaces.
#include <iphlpapi.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include "StandIn.h"

namespace {

struct Interface {
    std::string name;
    DWORD index = 0;
    unsigned hardwareType = 0;
    std::vector<BYTE> address;
    std::vector<std::pair<std::string, std::string>> ipv4;  // address, mask
    bool loopback = false;
};

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

UINT AdapterTypeOf(const Interface& nic)
{
    switch (nic.hardwareType) {
    case ARPHRD_ETHER: {
        // Wireless adapters are Ethernet to the kernel.
        const std::string folder = "/sys/class/net/" + nic.name;
        return PathExists(folder + "/wireless") || PathExists(folder + "/phy80211")
                   ? IF_TYPE_IEEE80211
                   : MIB_IF_TYPE_ETHERNET;
    }
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
        return IF_TYPE_IEEE80211;
    case ARPHRD_PPP:
        return MIB_IF_TYPE_PPP;
    case ARPHRD_SLIP:
        return MIB_IF_TYPE_SLIP;
    case ARPHRD_IEEE802_TR:
        return MIB_IF_TYPE_TOKENRING;
    case ARPHRD_FDDI:
        return MIB_IF_TYPE_FDDI;
    default:
        return MIB_IF_TYPE_OTHER;
    }
}

std::string Ipv4Text(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    return text;
}

void Record(const ifaddrs& entry, Interface& nic)
{
    nic.name = entry.ifa_name;
    nic.loopback = nic.loopback || (entry.ifa_flags & IFF_LOOPBACK);
    if (!entry.ifa_addr)
        return;
    if (entry.ifa_addr->sa_family == AF_PACKET) {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
        nic.index = DWORD(link->sll_ifindex);
        nic.hardwareType = link->sll_hatype;
        nic.address.assign(link->sll_addr,
                                 link->sll_addr + std::min<size_t>(link->sll_halen, 8));
    } else if (entry.ifa_addr->sa_family == AF_INET) {
        nic.ipv4.emplace_back(Ipv4Text(entry.ifa_addr), Ipv4Text(entry.ifa_netmask));
    }
}

// An interface without a hardware address (a tunnel) has no link-layer
// entry in getifaddrs: its index and type come from elsewhere.
void CompleteWithoutLinkAddress(Interface& nic)
{
    nic.index = if_nametoindex(nic.name.c_str());
    std::ifstream type("/sys/class/net/" + nic.name + "/type");
    if (!(type >> nic.hardwareType))
        nic.hardwareType = ARPHRD_VOID;
}

// The interfaces that Windows would list, by index; false when they cannot
// be read.
bool ListAdapters(std::vector<Interface>& adapters)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    std::map<std::string, Interface> byName;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        Record(*entry, byName[entry->ifa_name]);
    freeifaddrs(list);
    for (auto& item : byName) {
        Interface& nic = item.second;
        if (nic.index == 0)
            CompleteWithoutLinkAddress(nic);
        if (!nic.loopback && nic.index != 0)
            adapters.push_back(std::move(nic));
    }
    std::sort(adapters.begin(), adapters.end(),
              [](const Interface& a, const Interface& b) { return a.index < b.index; });
    return true;
}

void SetText(char* field, size_t capacity, const std::string& text)
{
    std::memset(field, 0, capacity);
    text.copy(field, capacity - 1);
}

void SetAddress(IP_ADDR_STRING& entry, const std::string& address, const std::string& mask)
{
    SetText(entry.IpAddress.String, sizeof entry.IpAddress.String, address);
    SetText(entry.IpMask.String, sizeof entry.IpMask.String, mask);
}

// Fills one adapter; its further IPv4 addresses take entries from `extra`.
void Fill(const Interface& nic, IP_ADAPTER_INFO& info, IP_ADDR_STRING*& extra)
{
    std::memset(&info, 0, sizeof info);
    info.ComboIndex = nic.index;
    info.Index = nic.index;
    SetText(info.AdapterName, sizeof info.AdapterName, nic.name);
    SetText(info.Description, sizeof info.Description, nic.name);
    info.AddressLength = UINT(nic.address.size());
    std::copy(nic.address.begin(), nic.address.end(), info.Address);
    info.Type = AdapterTypeOf(nic);
    // No gateway, DHCP or WINS data is gathered: the gateway reads 0.0.0.0,
    // the other lists are empty.
    SetAddress(info.GatewayList, "0.0.0.0", "0.0.0.0");
    if (nic.ipv4.empty()) {
        SetAddress(info.IpAddressList, "0.0.0.0", "0.0.0.0");
        return;
    }
    SetAddress(info.IpAddressList, nic.ipv4[0].first, nic.ipv4[0].second);
    IP_ADDR_STRING* last = &info.IpAddressList;
    for (size_t i = 1; i < nic.ipv4.size(); ++i) {
        std::memset(extra, 0, sizeof *extra);
        SetAddress(*extra, nic.ipv4[i].first, nic.ipv4[i].second);
        last->Next = extra;
        last = extra++;
    }
}

DWORD Result(DWORD code)
{
    StandIn::Fail(code);
    return code;
}

}  // namespace

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG size)
{
    if (!size)
        return Result(ERROR_INVALID_PARAMETER);
    std::vector<Interface> adapters;
    if (!ListAdapters(adapters))
        return Result(ERROR_NOT_SUPPORTED);
    if (adapters.empty())
        return Result(ERROR_NO_DATA);
    size_t extras = 0;
    for (const Interface& adapter : adapters)
        extras += adapter.ipv4.empty() ? 0 : adapter.ipv4.size() - 1;
    const size_t needed =
        adapters.size() * sizeof(IP_ADAPTER_INFO) + extras * sizeof(IP_ADDR_STRING);
    if (!adapterInfo || *size < needed) {
        *size = ULONG(needed);
        return Result(ERROR_BUFFER_OVERFLOW);
    }
    auto* extra = reinterpret_cast<IP_ADDR_STRING*>(adapterInfo + adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        Fill(adapters[i], adapterInfo[i], extra);
        adapterInfo[i].Next = i + 1 < adapters.size() ? &adapterInfo[i + 1] : nullptr;
    }
    return ERROR_SUCCESS;
}
