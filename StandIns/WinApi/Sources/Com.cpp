// COM for the calling thread, class creation and task memory. The ids are
// those Windows gives its classes and interfaces.
#include <windows.h>
#include <shobjidl.h>

#include <cstdlib>

#include "StandInFiles.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

thread_local int tInitialisations = 0;
thread_local DWORD tConcurrency = 0;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    if (reserved)
        return E_INVALIDARG;
    const DWORD concurrency = coInit & COINIT_APARTMENTTHREADED;
    if (tInitialisations > 0 && concurrency != tConcurrency)
        return RPC_E_CHANGED_MODE;
    tConcurrency = concurrency;
    return ++tInitialisations == 1 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (tInitialisations > 0)
        --tInitialisations;
}

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD classContext, REFIID iid,
                         LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (tInitialisations == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (classId != CLSID_ShellLink || !(classContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    return StandIn::CreateShellLink(iid, object);
}

LPVOID CoTaskMemAlloc(SIZE_T bytes)
{
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(LPVOID memory)
{
    std::free(memory);
}
