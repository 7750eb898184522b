#pragma once
// The export workflow without a host: an action whose SaveAs follows a
// script, a user-message service that records what it would show, and an
// observer that records the action's aspects.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExportTestSupport.h"
#include "GObserver.h"
#include "GSimpleException.h"
#include "GUserMessage.h"
#include "GVPTSaveAsAction.h"
#include "GVPTSaveAsProperties.h"
#include "PackageTestSupport.h"

namespace ExportTests {

struct ShownMessage {
    std::string kind;
    std::string title;
    std::string text;
    bool operator==(const ShownMessage& other) const
    {
        return kind == other.kind && title == other.title && text == other.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message)
{
    return out << message.kind << " [" << message.title << "] " << message.text;
}

// Installed as the user-message service; every box it is asked for is kept.
class RecordingUserMessage : public GUserMessage {
public:
    static std::vector<ShownMessage>& Shown()
    {
        static std::vector<ShownMessage> shown;
        return shown;
    }
    void ShowInfoMessage(const GString& title, const GString& text) const override
    {
        Shown().push_back({"info", Utf8Of(title), Utf8Of(text)});
    }
    void ShowErrorMessage(const GString& title, const GString& text) const override
    {
        Shown().push_back({"error", Utf8Of(title), Utf8Of(text)});
    }
    Result ShowWarningMessage(const GString& title, const GString& text) const override
    {
        Shown().push_back({"warning", Utf8Of(title), Utf8Of(text)});
        return Result(1);
    }
};

// What the scripted SaveAs does.
enum class SaveAsScript { cWritePDF, cFail, cThrowFramework, cThrowStandard };

// The host-specific part of the action, played by a script: it writes a
// small PDF through MakeOutputPath, fails with a text, or throws.
class ScriptedAction : public GVPTSaveAsAction {
public:
    SaveAsScript script = SaveAsScript::cWritePDF;
    int saveAsCalls = 0;
    GPathName lastFolder;
    std::string lastOstrane;
    std::string lastJobOptions;

    bool SaveAs(const GVPTSaveAsProperties& properties, const GPathName& outputFolder) override
    {
        ++saveAsCalls;
        lastFolder = outputFolder;
        lastOstrane = Utf8Of(properties.GetOstraneName());
        lastJobOptions = ReadWholeFile(PosixOf(properties.GetJobOptionsPath()));
        switch (script) {
        case SaveAsScript::cWritePDF: {
            GPathName output;
            GVPTSaveAsSupport::MakeOutputPath(outputFolder, GString("Document"), output);
            WriteWholeFile(PosixOf(output), "%PDF-1.4\n");
            SetOutputPath(output);
            return true;
        }
        case SaveAsScript::cFail:
            SetErrorText(GString("Scripted failure"));
            return false;
        case SaveAsScript::cThrowFramework:
            throw GSimpleException(40010);
        case SaveAsScript::cThrowStandard:
            throw std::runtime_error("scripted exception");
        }
        return false;
    }
};

// Every aspect the action notifies.
class AspectRecorder : public GObserver {
public:
    std::vector<int32_t> aspects;
    void Update(GSubject*, int32_t aspect) override { aspects.push_back(aspect); }
    using GObserver::Update;
};

// A second receiver of signal 106.
class PropertiesRecorder : public GReceiver<GVPTSaveAsProperties> {
public:
    std::vector<std::string> names;
    const GVPTSaveAsProperties* last = nullptr;
    using GReceiver<GVPTSaveAsProperties>::Subscribe;
    using GReceiver<GVPTSaveAsProperties>::UnSubscribe;
    void Receive(int32_t, const GVPTSaveAsProperties& properties) override
    {
        names.push_back(Utf8Of(properties.GetOstraneName()));
        last = &properties;
    }
};

// The fixture: the support layer, the recording message service and a
// registry with Ostranes whose packages were made with the setting's password.
class WorkflowTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        RecordingUserMessage::Shown().clear();
        GUserMessage::SetInstance(new RecordingUserMessage);
    }
    void TearDown() override
    {
        GUserMessage::SetInstance(nullptr);
        ExportTest::TearDown();
    }

    static std::vector<ShownMessage>& Shown() { return RecordingUserMessage::Shown(); }

    // Registers each name with a package of its own (job options "<name>").
    void RegisterOstranes(const std::vector<std::string>& names)
    {
        std::string json = "[";
        int n = 0;
        for (const std::string& name : names) {
            const std::string package =
                MakePackage("ostrane" + std::to_string(n),
                            {{"PrinterFiles/job.joboptions", "options of " + name},
                             {"Project/Project.prefs", ProjectPrefs("true", "n")}},
                            Password());
            mPackages.push_back(package);
            json += (n ? "," : "") + std::string("[\"key") + std::to_string(n) + "\", {\"ActorName\": " +
                    Quoted(name) + ", \"ContextFilePath\": " +
                    Quoted(Utf8Of(PathOf(package).GetCrossPlatformString())) + ", \"IsPlugin\": \"true\"}]";
            ++n;
        }
        WriteRegistry(json + "]");
    }

    static std::string Quoted(const std::string& text)
    {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }

    std::vector<std::string> mPackages;
};

}  // namespace ExportTests
