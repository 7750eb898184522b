#include "FuzzFramework.h"

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "GASCIIEncoding.h"
#include "GBufferSupport.h"
#include "GException.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPathName.h"
#include "GPlatformEncodingFactory.h"
#include "GStandardEncoding.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncodingFactory.h"
#include "../testing/SharedEncodings.h"

void FuzzStartFramework()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    FuzzSandbox();
    GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    StartSharedEncodings();
    GBufferSupport::SetLineEnding(true, true);
    GStringPool::Initialize();
    GException::Initialize();
}

GPathName FuzzInputFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string folder = FuzzSandbox() + "/drive_c";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return GPathName(("C:/" + name).c_str());
}
