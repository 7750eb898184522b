/*
 * Loads and unloads one plug-in module with dlopen, dlsym and dlclose, recording each step and its
 * outcome in the SDK ledger under HostApp. Load opens the module with its symbols kept local and
 * asks its GetPlugIn entry for the plug-in. Unload clears the plug-in pointer and the handle
 * before it looks at dlclose's result, so a failed close is not tried again. The destructor
 * unloads whatever is still loaded.
 */
#include "PlugInModule.h"

#include <dlfcn.h>

#include "Ledger.h"
#include "PlugIn.h"

namespace {

void RecordStep(const std::string& call, const std::string& arguments, const std::string& result)
{
    HostSdk::LedgerRecord record;
    record.object = "HostApp";
    record.call = call;
    record.arguments = arguments;
    record.result = result;
    HostSdk::Ledger::Get().Record(record);
}

// dlerror hands out the last message once and clears it, so this is called right after the failing
// call.
std::string LastError()
{
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

}  // namespace

PlugInModule::~PlugInModule()
{
    std::string ignored;
    Unload(ignored);
}

bool PlugInModule::Load(const std::string& path, std::string& error)
{
    // Local symbols: the module reaches the host only through the SDK library.
    fHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (fHandle == nullptr) {
        error = "dlopen: " + LastError();
        RecordStep("dlopen", path, "failed");
        return false;
    }
    RecordStep("dlopen", path, "loaded");
    // Clears any earlier error, so a later dlerror reports only what dlsym left.
    dlerror();
    auto entry = reinterpret_cast<GetPlugInFunction>(dlsym(fHandle, "GetPlugIn"));
    if (entry == nullptr) {
        error = "the module exports no GetPlugIn";
        RecordStep("GetPlugIn", "", "not exported");
        return false;
    }
    // On a missing entry or a null plug-in, Load returns with fHandle still set, so Unload or the
    // destructor still closes the module.
    fPlugIn = entry();
    if (fPlugIn == nullptr) {
        error = "GetPlugIn gave null";
        RecordStep("GetPlugIn", "", "null");
        return false;
    }
    RecordStep("GetPlugIn", "",
               std::string(fPlugIn->GetName()) + " " + std::to_string(fPlugIn->GetPlugInID()));
    return true;
}

bool PlugInModule::Unload(std::string& error)
{
    if (fHandle == nullptr)
        return true;
    // The plug-in object comes from the module's code, so the pointer is dropped before that code
    // goes away.
    fPlugIn = nullptr;
    RecordStep("dlclose", "", "begins");
    const int result = dlclose(fHandle);
    fHandle = nullptr;
    if (result != 0) {
        error = "dlclose: " + LastError();
        RecordStep("dlclose", "", "failed");
        return false;
    }
    RecordStep("dlclose", "", "done");
    return true;
}
