#pragma once
// The host's export action in-process over the host SDK: Ostranes whose
// packages carry job options in the host stand-in's format and project
// settings, documents opened in the host, and the host's ledger read back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FailureSwitches.h"
#include "GBuffer.h"
#include "GIDCSPSaveAsAction.h"
#include "GStringPoolDataStruct.h"
#include "GStringPoolSupport.h"
#include "GVPTSaveAsProperties.h"
#include "HostState.h"
#include "JobOptions.h"
#include "Ledger.h"
#include "PackageTestSupport.h"

namespace SaveAsTests {

using namespace ExportTests;

// The project settings' group "PluginSettings" as preference text.
inline std::string ProjectSettings(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string text = "#BEGINPREFS\r\n\r\n\"PluginSettings\"\r\n#BEGINDICT\r\n";
    for (const auto& value : values)
        text += "\"" + value.first + "\" \"" + value.second + "\"\r\n";
    return text + "#ENDDICT\r\n\r\n#ENDPREFS\r\n";
}

// One recorded host call, as the tests compare them.
struct Call {
    std::string call;
    std::string arguments;
    bool operator==(const Call& other) const { return call == other.call && arguments == other.arguments; }
};

inline std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.call << "(" << call.arguments << ")";
}

class SaveAsTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // The widget kit's text of an empty page selection, which the kit's
        // start registers in the plug-in.
        static const GStringPoolDataStruct kitTexts[] = {{11010032, "Pages"}};
        GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", kitTexts, 1, false);
        HostSdk::FailureSwitches::Get().Clear();
        HostSdk::HostState::Get();
        HostSdk::Ledger::Get().Clear();
        HostSdk::HostState::Get().Reset();
    }
    void TearDown() override
    {
        HostSdk::FailureSwitches::Get().Clear();
        ExportTest::TearDown();
    }

    // Registers the Ostrane with a package of these job options and settings.
    void Register(const std::string& name, const std::string& settings,
                  const std::string& jobOptions = DefaultJobOptions())
    {
        const std::string package = MakePackage(
            "package-" + std::to_string(++mPackages),
            {{"PrinterFiles/press.joboptions", jobOptions}, {"Project/Project.prefs", settings}}, Password());
        mRegistry.push_back("[\"key" + std::to_string(mPackages) + "\", {\"ActorName\": \"" + name +
                            "\", \"ContextFilePath\": \"" + Utf8Of(PathOf(package).GetCrossPlatformString()) +
                            "\", \"IsPlugin\": \"true\"}]");
        std::string json = "[";
        for (size_t i = 0; i < mRegistry.size(); ++i)
            json += (i ? "," : "") + mRegistry[i];
        WriteRegistry(json + "]");
    }
    static std::string DefaultJobOptions()
    {
        HostSdk::JobOptions options;
        options.name = "Press Quality";
        return options.Format();
    }
    static void Open(HostSdk::DocumentDescription document) { HostSdk::HostState::Get().OpenDocument(document); }
    static HostSdk::DocumentDescription Document(const std::string& name, int32_t pages = 1)
    {
        HostSdk::DocumentDescription document;
        document.name = name;
        document.pageCount = pages;
        return document;
    }

    // The Ostrane's output folder, as the workflow gives it.
    static GPathName Folder(const std::string& ostrane)
    {
        return GVPTSaveAsSupport::GetUserTempFolder() / GPathName(Utf8(ostrane));
    }
    // SaveAs of the action on the Ostrane's properties, the ledger cleared
    // before, so that it holds the export's calls alone.
    bool Export(GIDCSPSaveAsAction& action, const std::string& ostrane, const char* range = nullptr)
    {
        GVPTSaveAsProperties properties{Utf8(ostrane)};
        if (range != nullptr)
            properties.SetPageRange(Utf8(range));
        HostSdk::Ledger::Get().Clear();
        return action.SaveAs(properties, Folder(ostrane));
    }

    static std::vector<HostSdk::LedgerRecord> Records() { return HostSdk::Ledger::Get().GetRecords(); }
    // The calls of one interface (or of the functions with that interface id),
    // releases and reference hand-outs left out.
    static std::vector<Call> CallsOf(uint32_t interfaceID)
    {
        std::vector<Call> calls;
        for (const auto& record : Records())
            if (record.interfaceID == interfaceID && record.op != 0 && record.op != 1 && record.op != 2)
                calls.push_back({record.call, record.arguments});
        return calls;
    }

    int mPackages = 0;
    std::vector<std::string> mRegistry;
};

}  // namespace SaveAsTests
