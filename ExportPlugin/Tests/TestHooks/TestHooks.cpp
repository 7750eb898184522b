// The plug-in module with its test seams set from the environment, for the
// failures that no host or system state causes. EXPORT_PLUGIN_TEST_HOOKS lists,
// separated by commas:
//   core-start-false   the framework core's start answers false
//   ui-start-false     the UI layer's start answers false
//   refresh-throws     RefreshActionStates throws as it begins
//   perform-throws     PerformAction throws a framework exception as it begins
// Every report that reaches the framework's error reporter is noted in the
// host's ledger ("reported: <text>", with the start counts of the core and
// the widget kit at that moment), and so are the counts at unload.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GErrorReporter.h"
#include "GIDCSPActionComponent.h"
#include "GQUILayer.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "Ledger.h"

class GQUILayerTestAccess {
public:
    static int32_t GetStartCount() { return GQUILayer::sInitCount; }
};

namespace {

bool IsListed(const char* hook)
{
    const char* setting = std::getenv("EXPORT_PLUGIN_TEST_HOOKS");
    if (setting == nullptr)
        return false;
    const std::string list = std::string(",") + setting + ",";
    return list.find(std::string(",") + hook + ",") != std::string::npos;
}

std::string Counts()
{
    return "core " + std::to_string(GBasicFrameworkCoreLayer::GetInitializeCount()) + ", kit " +
           std::to_string(GQUILayerTestAccess::GetStartCount());
}

void Note(const std::string& text)
{
    HostSdk::Ledger::Get().Note("ExportPluginTestHooks", text);
}

class LedgerReporter : public GErrorReporter {
public:
    void Report(const GString& text) const override
    {
        GBuffer bytes = text.GetEncodedBuffer();
        if (GUTF8Encoding::GetInstance() != nullptr)
            text.GetBuffer(bytes, GUTF8Encoding::GetInstance());
        Note("reported: " +
             std::string(reinterpret_cast<const char*>(bytes.GetPtr()),
                         static_cast<size_t>(bytes.GetLength())) +
             " (" + Counts() + ")");
    }
};

bool AnswerFalse()
{
    return false;
}

void Throw(const char* operation)
{
    const std::string name = operation;
    if (name == "RefreshActionStates" && IsListed("refresh-throws"))
        throw std::runtime_error("thrown by the test hook in RefreshActionStates");
    if (name == "PerformAction" && IsListed("perform-throws"))
        throw GSimpleException(40010);
}

struct Hooks {
    Hooks()
    {
        GErrorReporter::SetInstance(new LedgerReporter);
        GIDCSPActionComponent::SetLayerCallsForTesting(
            IsListed("core-start-false") ? &AnswerFalse : nullptr, nullptr,
            IsListed("ui-start-false") ? &AnswerFalse : nullptr, nullptr);
        GIDCSPActionComponent::SetEntryHookForTesting(&Throw);
    }
    ~Hooks()
    {
        Note("unloading (" + Counts() + ")");
        GErrorReporter::SetInstance(nullptr);
    }
};

Hooks sHooks;

}  // namespace
