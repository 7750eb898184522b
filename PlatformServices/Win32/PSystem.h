#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "GBuffer.h"

class GString;
template <class T>
class GTable;

// The static services the portable framework asks of Windows: which Windows
// this is (the OS code that kernel-object naming depends on), line-ending and
// path conventions, sleeping, module paths, the user interface language, the
// network adapters' hardware addresses and a few yes/no questions. Nothing
// here raises: queries that fail answer false, null or 0.
class PSystem {
public:
    // OS codes of GetOSCode: 0 when the version cannot be told, 3000 for an
    // NT version without a code of its own; each server edition is its
    // workstation's code plus 1.
    enum {
        cOSUnknown = 0,
        cOSOtherNT = 3000,
        cOSWin2000 = 3003,
        cOSWinXP = 3005,
        cOSWinXP64 = 3007,
        cOSWinVista = 3009,
        cOSWin7 = 3011,
        cOSWin8 = 3013,
        cOSWin81 = 3015
    };

    static bool Initialize();
    static void Finalize();

    static int32_t GetPlatformCode();  // 2: Windows
    // Computed on first use and kept; 0 is not kept, so a later call tries again.
    static int32_t GetOSCode();
    static bool IsWindowsServer();
    static bool IsNTOrBetter();

    static void GetLineEndingConventions(bool& needsCR, bool& needsLF);
    static bool GetLineEndingNeedsCR();
    static bool GetLineEndingNeedsLF();
    static int32_t GetMachineByteOrder();  // 0: little-endian
    static char16_t GetPathSeparator();
    static char16_t GetVolumeSeparator();
    static char16_t GetExtensionSeparator();
    // 1 for the volume separator, 2 for the path separator, else 0.
    static int32_t IsComponentSeparator(char16_t c);

    static void Sleep(int32_t seconds);
    static void MilliSleep(int32_t milliseconds);

    // The module the library lives in; null (the default) stands for the
    // process's executable.
    static void SetHInstance(HINSTANCE instance);
    static HINSTANCE GetHInstance();

    // New 8-bit texts (the system's ANSI code page) that the caller releases
    // with delete[]: the executable's path, the set module's path, and that
    // module's file name without folder and extension.
    static char* CreateModulePath();
    static char* CreateDLLPath();
    static char* CreateAppName();

    // True except on Windows 2000, XP and Server 2003 without Japanese as the
    // system's ANSI code page.
    static bool IsJapaneseUIEnabled();
    static bool IsUserAnAdmin();
    // True only for a 32-bit process on 64-bit Windows.
    static bool IsWow64();
    static int32_t GetNumberOfProcessors();

    // The executable's and the set module's full paths as UTF-16 text, without
    // a terminator.
    static GBuffer CreateModulePathUnicode();
    static GBuffer CreateDLLPathUnicode();

    // The machine's DNS host name and the name of the user the process runs
    // as; false and an empty string when the system cannot tell.
    static bool GetNetworkName(GString& name);
    static bool GetLogonName(GString& name);

    // The user's language code ("deDE") when `supported` holds it, else "enUS".
    static void GetPreferredLanguage(const GTable<GBuffer>& supported, GBuffer& code);

    // The 6-byte hardware addresses of the Ethernet and wireless adapters, in
    // the order the system lists them; gathered once per process. False, and
    // the table left as it was, when the adapter list cannot be read.
    static bool GetEtherAddress(GTable<GBuffer>& addresses);
    // The same as text, "00:1a:2b:3c:4d:5eN" (M for a remote-access adapter);
    // the table is emptied first.
    static bool GetEtherAddress(GTable<GString>& addresses);

private:
    using EtherAddress = std::array<uint8_t, 6>;

    static char* CreateHInstancePath(HINSTANCE instance);
    static GBuffer CreateHInstancePathUnicode(HINSTANCE instance);
    // The file name without folder and extension, as a new 8-bit text.
    static char* AppNameFromPath(const std::u16string& path);
    static int32_t ComputeOSCode();
    static bool IsExactly(DWORD major, DWORD minor);

    // The five-letter code of the user's default language ("enUS" when the
    // language has none).
    static const char* UserLanguageCode();

    // The hardware addresses of the Ethernet and wireless adapters, gathered
    // once; false (nothing remembered) when the adapter list cannot be read.
    static bool GatherEtherAddresses(std::vector<EtherAddress>& addresses);
    // "00:1a:2b:3c:4d:5eN": lower-case hex, then M for a remote-access
    // adapter (the address starts with "DEST" and a zero), else N.
    static std::string FormatEtherAddress(const EtherAddress& address);

    static HINSTANCE sInstance;
    static int32_t sOSCode;

    friend class PSystemTestAccess;
};
