// A second process for the core layer's tests: starts the core, uses texts,
// preferences and trace, and with the argument "finalize" stops it again
// before it ends; without it the process ends with the core running. Exit
// code 0 when everything it used answered as expected. With a second argument,
// the owned preference module and substitutor it installs each append a line
// naming themselves to that file when they are deleted.
#include <cstdio>
#include <cstring>

#include "GBasicFrameworkCoreLayer.h"
#include "GCodeLocation.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GString.h"
#include "GStringPool.h"
#include "GTrace.h"
#include "GVariableSubstitution.h"

namespace {

const char* gDeletionLog = nullptr;

void LogDeletion(const char* what)
{
    if (!gDeletionLog)
        return;
    if (FILE* log = std::fopen(gDeletionLog, "a")) {
        std::fprintf(log, "%s\n", what);
        std::fclose(log);
    }
}

class LoggedModule : public GPrefMemoryModule {
public:
    ~LoggedModule() override { LogDeletion("module"); }
};

class LoggedSubstitution : public GVariableSubstitution {
public:
    ~LoggedSubstitution() override { LogDeletion("substitution"); }
    void ToVariables(GString&) override {}
    void FromVariables(GString&) override {}
    bool WillProcessStringTypes(StringType) override { return false; }
};

bool UseTheCore()
{
    GString english;
    if (!GStringPool::GetString(GString("enUS"), 921032, english) || english != GString("English"))
        return false;
    GPreferences::SetPrefModule(GPreferences::cMemoryModuleID, new LoggedModule, true);
    GPreferences::AddVariableSubstitution(
        GAutoPtr<GVariableSubstitution, GDeletePtr>(new LoggedSubstitution));
    GPreferences::Set(GPreferences::cMemoryModuleID, GBuffer("Export"), GBuffer("Pages"), int32_t(12));
    if (GPreferences::GetInt32(GBuffer("Export"), GBuffer("Pages")) != 12)
        return false;
    GTrace* trace = GTrace::GetInstance();
    if (!trace)
        return false;
    trace->Trace(GBuffer("CoreLayerChild"), GCodeLocation(__FILE__, __LINE__, "UseTheCore"), "used");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool finalize = argc > 1 && std::strcmp(argv[1], "finalize") == 0;
    if (argc > 2)
        gDeletionLog = argv[2];
    try {
        if (!GBasicFrameworkCoreLayer::Initialize() || !UseTheCore())
            return 1;
        if (finalize)
            GBasicFrameworkCoreLayer::Finalize();
    } catch (...) {
        return 2;
    }
    return 0;
}
