// The Windows version the stand-in plays, after STANDIN_WINVER and
// STANDIN_PRODUCT.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "StandIn.h"

namespace {

// A default-built version is 0.0 build 0 with no service pack, as a workstation.
struct WindowsVersion {
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    WORD servicePack = 0;
    BYTE productType = VER_NT_WORKSTATION;
};

bool ParseNumber(const char*& text, DWORD& value)
{
    // Requiring a leading digit keeps strtoul from accepting spaces or a sign.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    // Each part must fit 16 bits, so "70000.1" is refused.
    if (number > 0xFFFFu)
        return false;
    value = DWORD(number);
    text = end;
    return true;
}

// "major.minor" or "major.minor.build".
bool ParseVersion(const std::string& setting, WindowsVersion& version)
{
    const char* text = setting.c_str();
    // The post-increment consumes the dot between major and minor.
    if (!ParseNumber(text, version.major) || *text++ != '.' || !ParseNumber(text, version.minor))
        return false;
    // The build part is optional and stays 0 when absent.
    if (*text == '.' && !ParseNumber(++text, version.build))
        return false;
    // Trailing text such as "6.1x" makes the setting invalid.
    return *text == '\0';
}

// Windows Vista and 7 count their service packs in the build number.
WORD ServicePackOf(const WindowsVersion& version)
{
    // Vista builds 6001 and 6002 give service packs 1 and 2. Windows 7 gives service pack 1 only
    // for build 7601.
    if (version.major == 6 && version.minor == 0 && version.build > 6000 && version.build <= 6002)
        return WORD(version.build - 6000);
    if (version.major == 6 && version.minor == 1 && version.build == 7601)
        return 1;
    return 0;
}

// The true version; false (last error 120) when the settings make no version.
bool ActualVersion(WindowsVersion& version)
{
    // The product setting must be exactly "workstation" or "server".
    const std::string product = StandIn::Setting("STANDIN_PRODUCT", "workstation");
    if (product == "workstation")
        version.productType = VER_NT_WORKSTATION;
    else if (product == "server")
        version.productType = VER_NT_SERVER;
    else
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), false;
    // The default "6.1.7601" makes Windows 7 with service pack 1.
    if (!ParseVersion(StandIn::Setting("STANDIN_WINVER", "6.1.7601"), version))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), false;
    version.servicePack = ServicePackOf(version);
    return true;
}

// What the version calls admit to: 6.3 and later pass for 6.2 (build 9200).
bool ReportedVersion(WindowsVersion& version)
{
    if (!ActualVersion(version))
        return false;
    // A setting of "10.0.19041" is reported as 6.2 build 9200 with no service pack, while its
    // product type is kept.
    if (version.major > 6 || (version.major == 6 && version.minor >= 3)) {
        version.major = 6;
        version.minor = 2;
        version.build = 9200;
        version.servicePack = 0;
    }
    return true;
}

template <class Info>
void FillExtended(Info& info, const WindowsVersion& version)
{
    info.wServicePackMajor = version.servicePack;
    info.wServicePackMinor = 0;
    // The suite mask is always reported as 0.
    info.wSuiteMask = 0;
    info.wProductType = version.productType;
    info.wReserved = 0;
}

// VER_AND needs every wanted bit to be set, VER_OR needs any one of them, and an unknown condition
// never holds.
bool Holds(DWORD actual, DWORD wanted, BYTE condition)
{
    switch (condition) {
    case VER_EQUAL:
        return actual == wanted;
    case VER_GREATER:
        return actual > wanted;
    case VER_GREATER_EQUAL:
        return actual >= wanted;
    case VER_LESS:
        return actual < wanted;
    case VER_LESS_EQUAL:
        return actual <= wanted;
    case VER_AND:
        return (actual & wanted) == wanted;
    case VER_OR:
        return (actual & wanted) != 0;
    default:
        return false;
    }
}

BYTE ConditionOf(ULONGLONG conditionMask, DWORD typeBit)
{
    int index = 0;
    // The condition sits in three bits at the position of the type's lowest set bit.
    // VER_SERVICEPACKMAJOR (0x20) reads bits 15 to 17.
    while (!(typeBit & (1u << index)))
        ++index;
    return BYTE((conditionMask >> (index * 3)) & 7);
}

struct VersionPart {
    DWORD typeBit;
    DWORD actual;
    DWORD wanted;
};

// Major, minor and service-pack numbers form one version number: the first
// of the tested parts that differs decides, by its own condition.
bool VersionTestHolds(const VersionPart (&parts)[4], DWORD typeMask, ULONGLONG conditionMask)
{
    // For actual 6.1 tested against 6.0 with greater-or-equal on all parts, majors match, minor 1
    // >= 0 decides, and service packs are not compared.
    BYTE lastCondition = 0;
    for (const VersionPart& part : parts) {
        if (!(typeMask & part.typeBit))
            continue;
        lastCondition = ConditionOf(conditionMask, part.typeBit);
        if (part.actual != part.wanted)
            return Holds(part.actual, part.wanted, lastCondition);
    }
    // When every tested part is equal, the last part's condition is judged on equal values, so
    // greater-or-equal holds and greater fails. With no part tested, the test holds.
    return lastCondition == 0 || Holds(0, 0, lastCondition);
}

bool OtherTestsHold(const WindowsVersion& actual, const OSVERSIONINFOEXW& wanted, DWORD typeMask,
                    ULONGLONG conditionMask)
{
    // Each of these parts is tested on its own. The platform is always WIN32_NT and the suite mask
    // always 0.
    const VersionPart others[] = {
        {VER_BUILDNUMBER, actual.build, wanted.dwBuildNumber},
        {VER_PLATFORMID, VER_PLATFORM_WIN32_NT, wanted.dwPlatformId},
        {VER_SUITENAME, 0, wanted.wSuiteMask},
        {VER_PRODUCT_TYPE, actual.productType, wanted.wProductType},
    };
    for (const VersionPart& part : others)
        if ((typeMask & part.typeBit) &&
            !Holds(part.actual, part.wanted, ConditionOf(conditionMask, part.typeBit)))
            return false;
    return true;
}

const DWORD kAllTypeBits = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID |
                           VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR | VER_SUITENAME |
                           VER_PRODUCT_TYPE;

bool EveryTestHasACondition(DWORD typeMask, ULONGLONG conditionMask)
{
    // The loop visits the eight type bits from 0x1 to 0x80, each of which needs a non-zero
    // condition.
    for (DWORD bit = 1; bit <= VER_PRODUCT_TYPE; bit <<= 1)
        if ((typeMask & bit) && ConditionOf(conditionMask, bit) == 0)
            return false;
    return true;
}

}  // namespace

DWORD GetVersion()
{
    WindowsVersion version;
    if (!ReportedVersion(version))
        return 0;
    // Build goes in the high word, minor in the second byte and major in the low byte, so 6.1.7601
    // packs to 0x1DB10106. Invalid settings return 0.
    return (version.build << 16) | (version.minor << 8) | version.major;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const DWORD size = info->dwOSVersionInfoSize;
    // Only the exact sizes of the plain and extended structures are accepted.
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA))
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;
    WindowsVersion version;
    if (!ReportedVersion(version))
        return FALSE;
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // The service-pack text stays empty unless there is a service pack; 1 gives "Service Pack 1".
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    if (version.servicePack)
        std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "Service Pack %u",
                      unsigned(version.servicePack));
    // The extended fields are written only when the caller declared the larger structure.
    if (size == sizeof(OSVERSIONINFOEXA))
        FillExtended(*reinterpret_cast<OSVERSIONINFOEXA*>(info), version);
    return TRUE;
}

ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition)
{
    for (int index = 0; index < 8; ++index)
        if (typeMask & (1u << index))
            conditionMask |= ULONGLONG(condition & 7) << (index * 3);
    return conditionMask;
}

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, ULONGLONG conditionMask)
{
    if (!info)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    // The call refuses an empty type mask, unknown type bits, an empty condition mask, or a tested
    // type with no condition.
    if (typeMask == 0 || (typeMask & ~kAllTypeBits) || conditionMask == 0 ||
        !EveryTestHasACondition(typeMask, conditionMask))
        return StandIn::Fail(ERROR_BAD_ARGUMENTS), FALSE;
    WindowsVersion actual;
    // The actual version is tested here, not the reported one, so a 10.0 setting passes a 10.0
    // test although GetVersion reports 6.2.
    if (!ActualVersion(actual))
        return FALSE;
    const VersionPart versionParts[4] = {
        {VER_MAJORVERSION, actual.major, info->dwMajorVersion},
        {VER_MINORVERSION, actual.minor, info->dwMinorVersion},
        {VER_SERVICEPACKMAJOR, actual.servicePack, info->wServicePackMajor},
        {VER_SERVICEPACKMINOR, 0, info->wServicePackMinor},
    };
    if (!VersionTestHolds(versionParts, typeMask, conditionMask) ||
        !OtherTestsHold(actual, *info, typeMask, conditionMask))
        return StandIn::Fail(ERROR_OLD_WIN_VERSION), FALSE;
    return TRUE;
}
