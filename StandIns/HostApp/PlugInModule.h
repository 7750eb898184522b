#pragma once
#include <string>

class PlugIn;

// A plug-in module loaded as the host loads it: dlopen, then the exported
// GetPlugIn; dlclose at the end runs the module's static destructors. Each
// step is recorded in the host SDK's ledger.
class PlugInModule {
public:
    PlugInModule() = default;
    ~PlugInModule();
    PlugInModule(const PlugInModule&) = delete;
    PlugInModule& operator=(const PlugInModule&) = delete;

    // False, with the reason in `error`, when the module cannot be loaded or
    // lacks GetPlugIn, or GetPlugIn gives null.
    bool Load(const std::string& path, std::string& error);
    PlugIn* GetPlugIn() const { return fPlugIn; }
    // False when dlclose reports an error; unloading twice does nothing.
    bool Unload(std::string& error);

private:
    void* fHandle = nullptr;
    PlugIn* fPlugIn = nullptr;
};
