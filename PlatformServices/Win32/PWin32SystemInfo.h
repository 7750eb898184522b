#pragma once
#include <cstdint>

#include "GSystemInfo.h"

// The Windows answers of GSystemInfo. The processor report comes from the
// native system information when kernel32 offers it; the operating-system
// report from the version call below OS code 3015 (Windows 8.1, which the
// version call misreports: 6 and 3 are written instead, and a server line on
// its server edition, 3016); the memory report from the 32-bit memory status.
class PWin32SystemInfo : public GSystemInfo {
public:
    PWin32SystemInfo() = default;

    void GetProcessorInfo(GString& report) override;
    void GetOSVersionInfo(GString& report) override;
    void GetMemoryInfo(GString& report) override;
    GPathName FindDLL(const GPathName& folder, const GString& name) override;
    GString GetFileVersion(const GPathName& path) override;

private:
    friend class PWin32SystemInfoTestAccess;

    // "a.b.c.d" of the product version's two words, then " / " and the file
    // version the same way when it differs.
    static GString FormatVersion(uint32_t productMS, uint32_t productLS, uint32_t fileMS,
                                 uint32_t fileLS);
    static const char* ArchitectureName(uint16_t architecture);
    // The operating-system report for an OS code.
    static void AppendOSReport(GString& report, int32_t osCode);
};
