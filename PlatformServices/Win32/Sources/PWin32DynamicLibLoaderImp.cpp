#include "PWin32DynamicLibLoaderImp.h"

#include "GPathName.h"
#include "PWin32FileSystemText.h"

PWin32DynamicLibLoaderImp::~PWin32DynamicLibLoaderImp() = default;

HMODULE PWin32DynamicLibLoaderImp::LoadLibrary(const GPathName& path)
{
    return ::LoadLibrary(PWin32FileSystemText::ApiPath(path).c_str());
}

FARPROC PWin32DynamicLibLoaderImp::GetLibraryFunction(HMODULE library, const char* functionName)
{
    return GetProcAddress(library, functionName);
}

void PWin32DynamicLibLoaderImp::FreeLibrary(HMODULE library)
{
    ::FreeLibrary(library);
}
