// GetAdaptersInfo against the kernel's own view of the interfaces, and in a
// network namespace of the test's own with adapters of known addresses.
#include <iphlpapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestChild.h"

namespace {

std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string HexAddress(const IP_ADAPTER_INFO& adapter)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (UINT i = 0; i < adapter.AddressLength; ++i) {
        if (i)
            text += ':';
        text += digits[adapter.Address[i] >> 4];
        text += digits[adapter.Address[i] & 15];
    }
    return text;
}

struct Adapter {
    std::string name;
    DWORD index;
    UINT type;
    std::string address;
    std::string ipAddresses;  // " ip/mask" for each
};

// The adapter list, read the way callers do: ask for the size, then read.
std::vector<Adapter> ReadAdapters(DWORD& result)
{
    ULONG size = 0;
    result = GetAdaptersInfo(nullptr, &size);
    if (result != ERROR_BUFFER_OVERFLOW)
        return {};
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    auto* list = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.get());
    result = GetAdaptersInfo(list, &size);
    std::vector<Adapter> adapters;
    for (const IP_ADAPTER_INFO* info = list; result == ERROR_SUCCESS && info; info = info->Next) {
        Adapter adapter{info->AdapterName, info->Index, info->Type, HexAddress(*info), ""};
        for (const IP_ADDR_STRING* ip = &info->IpAddressList; ip; ip = ip->Next)
            adapter.ipAddresses += std::string(" ") + ip->IpAddress.String + "/" + ip->IpMask.String;
        adapters.push_back(adapter);
    }
    return adapters;
}

// "name type address ip/mask ip/mask...", one line per adapter.
std::string Describe(const std::vector<Adapter>& adapters)
{
    std::string text;
    for (const Adapter& adapter : adapters)
        text += adapter.name + " " + std::to_string(adapter.type) + " " + adapter.address +
                adapter.ipAddresses + "\n";
    return text;
}

struct KernelInterface {
    int index;
    std::string name;
    std::string address;
    int type;
};

// Every interface but loopback (ARP type 772), from /sys/class/net.
std::vector<KernelInterface> KernelInterfaces()
{
    std::vector<KernelInterface> interfaces;
    DIR* folder = opendir("/sys/class/net");
    if (!folder)
        return interfaces;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string base = "/sys/class/net/" + name;
        const int type = std::stoi(ReadLine(base + "/type"));
        if (type != 772)
            interfaces.push_back({std::stoi(ReadLine(base + "/ifindex")), name,
                                  ReadLine(base + "/address"), type});
    }
    closedir(folder);
    std::sort(interfaces.begin(), interfaces.end(),
              [](const KernelInterface& a, const KernelInterface& b) { return a.index < b.index; });
    return interfaces;
}

TEST(Adapters, ListTheMachinesInterfacesButLoopback)
{
    const std::vector<KernelInterface> expected = KernelInterfaces();
    DWORD result = 0;
    const std::vector<Adapter> adapters = ReadAdapters(result);
    if (expected.empty()) {
        EXPECT_EQ(result, DWORD(ERROR_NO_DATA));
        return;
    }
    ASSERT_EQ(result, DWORD(ERROR_SUCCESS));
    ASSERT_EQ(adapters.size(), expected.size()) << Describe(adapters);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(adapters[i].name, expected[i].name);
        EXPECT_EQ(int(adapters[i].index), expected[i].index);
        if (expected[i].type == 1) {  // Ethernet, or wireless where the kernel says so
            EXPECT_EQ(adapters[i].address, expected[i].address);
            const bool wireless = !ReadLine("/sys/class/net/" + expected[i].name + "/phy80211/name").empty();
            if (!wireless) {
                EXPECT_EQ(adapters[i].type, UINT(MIB_IF_TYPE_ETHERNET)) << expected[i].name;
            }
        }
    }
}

const std::vector<std::vector<std::string>> kTestAdapters = {
    {"ip", "tuntap", "add", "dev", "tap0", "mode", "tap"},
    {"ip", "link", "set", "dev", "tap0", "address", "00:1a:2b:3c:4d:5e"},
    {"ip", "addr", "add", "192.0.2.10/24", "dev", "tap0"},
    {"ip", "addr", "add", "198.51.100.7/16", "dev", "tap0"},
    {"ip", "tuntap", "add", "dev", "tun0", "mode", "tun"},
    {"ip", "tuntap", "add", "dev", "tap1", "mode", "tap"},
    {"ip", "link", "set", "dev", "tap1", "address", "44:45:53:54:00:07"},
    {"ip", "link", "set", "dev", "lo", "up"},
};

TEST(Adapters, KnownAdaptersInANetworkOfTheTestsOwn)
{
    const std::string seen = RunInOwnNetwork(kTestAdapters, [] {
        ULONG size = 0;
        if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW ||
            GetLastError() != ERROR_BUFFER_OVERFLOW)
            return std::string("no size query");
        if (size != 3 * sizeof(IP_ADAPTER_INFO) + sizeof(IP_ADDR_STRING))
            return "size " + std::to_string(size);
        DWORD result = 0;
        return Describe(ReadAdapters(result));
    });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    // In index order; the tunnel has no hardware address and is no Ethernet.
    EXPECT_EQ(seen,
              "tap0 6 00:1a:2b:3c:4d:5e 192.0.2.10/255.255.255.0 198.51.100.7/255.255.0.0\n"
              "tun0 1  0.0.0.0/0.0.0.0\n"
              "tap1 6 44:45:53:54:00:07 0.0.0.0/0.0.0.0\n");
}

TEST(Adapters, NoAdapterBesidesLoopbackIsNoData)
{
    const std::string seen = RunInOwnNetwork({{"ip", "link", "set", "dev", "lo", "up"}}, [] {
        IP_ADAPTER_INFO one;
        ULONG size = sizeof one;
        const DWORD result = GetAdaptersInfo(&one, &size);
        return std::to_string(result) + " " + std::to_string(GetLastError());
    });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "232 232");
}

TEST(Adapters, SizeArgumentIsRequired)
{
    SetLastError(0);
    EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
