#include "PWin32PlatformLayer.h"

#include <objbase.h>
#include <windows.h>

#include <memory>

#include "GBufferSupport.h"
#include "GFileType.h"
#include "GPlatformEncodingFactory.h"
#include "GProcessInfo.h"
#include "GSystemInfo.h"
#include "PWin32SystemInfo.h"
#include "PWinFileTypeImp.h"
#include "PWinPlatformEncodingFactory.h"
#include "PWinProcessInfo.h"

int32_t PWin32PlatformLayer::sInitialized = 0;

namespace {

// The thread whose COM start succeeded; 0 when COM is not ours to stop.
DWORD sComThread = 0;

}  // namespace

bool PWin32PlatformLayer::Initialize()
{
    if (sInitialized > 0) {
        ++sInitialized;
        return true;
    }
    // Made before anything is installed, so that a failed allocation leaves
    // the layer as it was.
    std::unique_ptr<PWinPlatformEncodingFactory> factory(new PWinPlatformEncodingFactory);
    std::unique_ptr<PWinFileTypeImp> fileTypes(new PWinFileTypeImp);
    std::unique_ptr<PWinProcessInfo> processInfo(new PWinProcessInfo);
    std::unique_ptr<PWin32SystemInfo> systemInfo(new PWin32SystemInfo);
    GPlatformEncodingFactory::SetInstance(factory.release());
    GFileType::SetFileTypeImp(fileTypes.release());
    GProcessInfo::SetInstance(processInfo.release());
    GSystemInfo::SetInstance(systemInfo.release());
    GBufferSupport::SetLineEnding(true, true);
    // A thread already in another apartment keeps it; only a start that
    // succeeded is balanced at the end.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    sComThread = SUCCEEDED(com) ? GetCurrentThreadId() : 0;
    sInitialized = 1;
    return true;
}

void PWin32PlatformLayer::Finalize()
{
    if (sInitialized <= 0) {
        sInitialized = 0;
        return;
    }
    if (--sInitialized > 0)
        return;
    if (sComThread != 0 && sComThread == GetCurrentThreadId())
        CoUninitialize();
    sComThread = 0;
    GSystemInfo::SetInstance(nullptr);
    GProcessInfo::SetInstance(nullptr);
    GPlatformEncodingFactory::SetInstance(nullptr);
    GFileType::SetFileTypeImp(nullptr);
}
