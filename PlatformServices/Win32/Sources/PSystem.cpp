/*
 * Answers platform questions for Windows: the OS generation, separators and line endings, module
 * paths and the application name, language, processor count, WOW64 and admin status, and the
 * machine's Ethernet addresses. The OS code is computed once by ComputeOSCode from the reported
 * version and product type, then cached in sOSCode. The Ethernet addresses are gathered once into
 * a function-local cache. Path and name functions return char arrays made with new[], which the
 * caller frees with delete[]. CreateDLLPath and CreateAppName use the module in sInstance, so
 * until SetHInstance runs they describe the executable.
 */
#include "PSystem.h"

#include <iphlpapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>

HINSTANCE PSystem::sInstance = nullptr;
// Stays cOSUnknown until GetOSCode first computes it; an unknown result is computed again on each
// call.
int32_t PSystem::sOSCode = PSystem::cOSUnknown;

namespace {

const DWORD cPathBufferLength = 32766;
// The adapter list size is fixed; a list that does not fit makes GetAdaptersInfo fail, and
// GatherEtherAddresses then returns false.
const ULONG cAdapterBufferSize = 20736;
const int32_t cPlatformWindows = 2;

typedef BOOL(WINAPI* IsWow64ProcessFunction)(HANDLE, PBOOL);
typedef void(WINAPI* GetNativeSystemInfoFunction)(LPSYSTEM_INFO);

// Entries match on the primary language only, so every sublanguage maps to one code: all
// Portuguese gives ptBR.
struct LanguageCode {
    WORD primaryLanguage;
    const char* code;
};

// Danish and Japanese repeat their language letters as the country.
const LanguageCode cLanguageCodes[] = {
    {LANG_ARABIC, "arAE"},    {LANG_CHINESE, "zhCN"},   {LANG_CZECH, "csCZ"},
    {LANG_DANISH, "daDA"},    {LANG_GERMAN, "deDE"},    {LANG_GREEK, "elGR"},
    {LANG_SPANISH, "esES"},   {LANG_FINNISH, "fiFI"},   {LANG_FRENCH, "frFR"},
    {LANG_HEBREW, "heIL"},    {LANG_HUNGARIAN, "huHU"}, {LANG_ITALIAN, "itIT"},
    {LANG_JAPANESE, "jaJA"},  {LANG_KOREAN, "koKR"},    {LANG_DUTCH, "nlNL"},
    {LANG_NORWEGIAN, "noNO"}, {LANG_POLISH, "plPL"},    {LANG_PORTUGUESE, "ptBR"},
    {LANG_RUSSIAN, "ruRU"},   {LANG_SWEDISH, "svSE"},   {LANG_TURKISH, "trTR"},
};
const char* const cDefaultLanguageCode = "enUS";

// What Windows calls its remote-access adapters: "DEST" and a zero.
const uint8_t cRemoteAccessPrefix[5] = {0x44, 0x45, 0x53, 0x54, 0x00};

struct EtherAddressCache {
    bool gathered = false;
    std::vector<std::array<uint8_t, 6>> addresses;
};

// Built on first use, so that a caller during start-up finds it ready.
EtherAddressCache& EtherAddresses()
{
    static EtherAddressCache cache;
    return cache;
}

// Windows 2000, XP and Server 2003, workstations and servers.
bool IsWin2000Family(int32_t osCode)
{
    // Also accepts the code one above cOSWinXP64, which is its server variant as ComputeOSCode
    // builds it.
    return osCode >= PSystem::cOSWin2000 && osCode <= PSystem::cOSWinXP64 + 1;
}

// Milliseconds for Sleep: a negative time does not wait, and no time becomes
// INFINITE by overflow.
DWORD SleepTime(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return 0;
    // Sleep with the largest int32 seconds asks for 2,147,483,647,000 ms, which is held at
    // INFINITE - 1 rather than waiting forever.
    return milliseconds >= int64_t(INFINITE) ? INFINITE - 1 : DWORD(milliseconds);
}

}  // namespace

bool PSystem::Initialize()
{
    return true;
}

void PSystem::Finalize()
{
}

int32_t PSystem::GetPlatformCode()
{
    return cPlatformWindows;
}

int32_t PSystem::GetOSCode()
{
    if (sOSCode == cOSUnknown)
        sOSCode = ComputeOSCode();
    return sOSCode;
}

int32_t PSystem::ComputeOSCode()
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    // Only NT-family systems are classified; anything else is unknown.
    if (!GetVersionExA(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return cOSUnknown;
    // Each server code is one above its workstation code.
    const int32_t server = IsWindowsServer() ? 1 : 0;
    if (info.dwMajorVersion == 5) {
        switch (info.dwMinorVersion) {
        case 0:
            return cOSWin2000 + server;
        case 1:
            return cOSWinXP + server;
        case 2:
            return cOSWinXP64 + server;
        default:
            return cOSOtherNT;
        }
    }
    if (info.dwMajorVersion == 6) {
        switch (info.dwMinorVersion) {
        case 0:
            return cOSWinVista + server;
        case 1:
            return cOSWin7 + server;
        case 2:
            // The version call says 6.2 on later systems too; only the
            // verification tells them apart.
            if (IsExactly(6, 2))
                return cOSWin8 + server;
            if (IsExactly(6, 3))
                return cOSWin81 + server;
            return cOSOtherNT;
        default:
            return cOSOtherNT;
        }
    }
    return cOSOtherNT;
}

bool PSystem::IsExactly(DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    ULONGLONG conditions = VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_EQUAL);
    // True only when the running system's major and minor versions both equal the ones given.
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, conditions) != FALSE;
}

bool PSystem::IsWindowsServer()
{
    OSVERSIONINFOEXW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    info.wProductType = VER_NT_WORKSTATION;
    const ULONGLONG conditions = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
    // Any product type other than workstation, including a domain controller, counts as a server.
    return VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, conditions) == FALSE;
}

bool PSystem::IsNTOrBetter()
{
    // The high bit of GetVersion is set only on non-NT systems.
    return (GetVersion() & 0x80000000u) == 0;
}

void PSystem::GetLineEndingConventions(bool& needsCR, bool& needsLF)
{
    needsCR = GetLineEndingNeedsCR();
    needsLF = GetLineEndingNeedsLF();
}

bool PSystem::GetLineEndingNeedsCR()
{
    return true;
}

bool PSystem::GetLineEndingNeedsLF()
{
    return true;
}

int32_t PSystem::GetMachineByteOrder()
{
    return 0;
}

char16_t PSystem::GetPathSeparator()
{
    return u'\\';
}

char16_t PSystem::GetVolumeSeparator()
{
    return u':';
}

char16_t PSystem::GetExtensionSeparator()
{
    return u'.';
}

// Returns 1 for the volume separator, 2 for the path separator and 0 for any other character.
int32_t PSystem::IsComponentSeparator(char16_t c)
{
    if (c == GetVolumeSeparator())
        return 1;
    if (c == GetPathSeparator())
        return 2;
    return 0;
}

// Seconds are multiplied in 64 bits, so a large count cannot wrap before SleepTime clamps it.
void PSystem::Sleep(int32_t seconds)
{
    ::Sleep(SleepTime(int64_t(seconds) * 1000));
}

void PSystem::MilliSleep(int32_t milliseconds)
{
    ::Sleep(SleepTime(milliseconds));
}

void PSystem::SetHInstance(HINSTANCE instance)
{
    sInstance = instance;
}

HINSTANCE PSystem::GetHInstance()
{
    return sInstance;
}

char* PSystem::CreateHInstancePath(HINSTANCE instance)
{
    // The caller frees the result with delete[]; a failed lookup gives an empty string.
    char* path = new char[cPathBufferLength];
    if (GetModuleFileNameA(instance, path, cPathBufferLength) == 0)
        path[0] = '\0';
    return path;
}

char* PSystem::CreateModulePath()
{
    return CreateHInstancePath(nullptr);
}

char* PSystem::CreateDLLPath()
{
    return CreateHInstancePath(sInstance);
}

char* PSystem::CreateAppName()
{
    std::unique_ptr<WCHAR[]> path(new WCHAR[cPathBufferLength]);
    const DWORD length = GetModuleFileNameW(sInstance, path.get(), cPathBufferLength);
    // A length equal to the buffer means the path was cut, so it is treated as empty and the name
    // comes out empty.
    return AppNameFromPath(std::u16string(path.get(), length < cPathBufferLength ? length : 0));
}

// Cut from the UTF-16 path rather than the 8-bit one: in a double-byte code
// page a character's second byte can equal the backslash.
char* PSystem::AppNameFromPath(const std::u16string& path)
{
    const size_t slash = path.rfind(u'\\');
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    size_t end = path.rfind(u'.');
    // C:\Apps\tool.exe gives tool; in C:\v1.2\tool the last dot lies before the name's start, so
    // the whole name tool is kept.
    if (end == std::u16string::npos || end < start)
        end = path.size();  // no extension: the whole file name
    int bytes = 0;
    // A first conversion only measures the bytes the ANSI code page needs.
    if (end > start)
        bytes = WideCharToMultiByte(CP_ACP, 0, path.data() + start, int(end - start), nullptr, 0,
                                    nullptr, nullptr);
    if (bytes < 0)
        bytes = 0;
    char* name = new char[size_t(bytes) + 1];
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, path.data() + start, int(end - start), name, bytes, nullptr,
                            nullptr);
    name[bytes] = '\0';
    return name;
}

bool PSystem::IsJapaneseUIEnabled()
{
    // Only the Windows 2000 family is tested, against ANSI code page 932; later systems always
    // answer true.
    if (IsWin2000Family(GetOSCode()))
        return GetACP() == 932;
    return true;
}

bool PSystem::IsUserAnAdmin()
{
    return ::IsUserAnAdmin() != FALSE;
}

bool PSystem::IsWow64()
{
    const HMODULE kernel = GetModuleHandleA("kernel32");
    // Looked up at run time, so a kernel32 without IsWow64Process gives false rather than failing
    // to load.
    const auto isWow64Process = kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                                             GetProcAddress(kernel, "IsWow64Process"))
                                       : nullptr;
    BOOL wow64 = FALSE;
    if (!isWow64Process || !isWow64Process(GetCurrentProcess(), &wow64))
        return false;
    return wow64 == 1;
}

int32_t PSystem::GetNumberOfProcessors()
{
    SYSTEM_INFO info;
    std::memset(&info, 0, sizeof info);
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // GetNativeSystemInfo is used when kernel32 exports it, GetSystemInfo otherwise.
    const auto getNativeSystemInfo = kernel ? reinterpret_cast<GetNativeSystemInfoFunction>(
                                                  GetProcAddress(kernel, "GetNativeSystemInfo"))
                                            : nullptr;
    if (getNativeSystemInfo)
        getNativeSystemInfo(&info);
    else
        GetSystemInfo(&info);
    return int32_t(info.dwNumberOfProcessors);
}

const char* PSystem::UserLanguageCode()
{
    const WORD primary = PRIMARYLANGID(GetUserDefaultLangID());
    for (const LanguageCode& entry : cLanguageCodes)
        if (entry.primaryLanguage == primary)
            return entry.code;
    return cDefaultLanguageCode;
}

bool PSystem::GatherEtherAddresses(std::vector<EtherAddress>& addresses)
{
    EtherAddressCache& cache = EtherAddresses();
    // A failed gather leaves the cache unmarked, so the next call tries again. A success is kept
    // for the life of the process, even with no adapters.
    if (!cache.gathered) {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[cAdapterBufferSize]);
        auto* list = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.get());
        ULONG size = cAdapterBufferSize;
        if (GetAdaptersInfo(list, &size) != ERROR_SUCCESS)
            return false;
        for (const IP_ADAPTER_INFO* adapter = list; adapter; adapter = adapter->Next) {
            // Only Ethernet and 802.11 adapters count, and six bytes of each address are copied.
            if (adapter->Type != MIB_IF_TYPE_ETHERNET && adapter->Type != IF_TYPE_IEEE80211)
                continue;
            EtherAddress address;
            std::memcpy(address.data(), adapter->Address, address.size());
            cache.addresses.push_back(address);
        }
        cache.gathered = true;
    }
    addresses = cache.addresses;
    return true;
}

std::string PSystem::FormatEtherAddress(const EtherAddress& address)
{
    static const char cHexDigits[] = "0123456789abcdef";
    std::string text;
    // The bytes 0a 0b 0c 0d 0e 0f give 0a:0b:0c:0d:0e:0f followed by N. An address starting with
    // the five remote-access bytes ends in M instead.
    for (size_t i = 0; i < address.size(); ++i) {
        if (i > 0)
            text += ':';
        text += cHexDigits[address[i] >> 4];
        text += cHexDigits[address[i] & 0x0F];
    }
    const bool remoteAccess =
        std::memcmp(address.data(), cRemoteAccessPrefix, sizeof cRemoteAccessPrefix) == 0;
    text += remoteAccess ? 'M' : 'N';
    return text;
}
