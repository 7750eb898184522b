/*
 * Runs one host session from start to end. Run reads and parses the script and makes the host's
 * main window. It then loads the module and makes its start-up service and action component, plays
 * the top-level steps, shuts down in reverse order and concludes with the ledger check. HostStep
 * records the host's own calls in the SDK ledger. Each call into the plug-in goes through
 * CallPlugIn, which turns an escaping exception into a kException failure. Failures collect in
 * fRun, and after the first one Play runs no further step. AnswerAlert answers alerts and keeps
 * them in fAlerts, which each perform's user-step driver also gets.
 */
#include "HostSession.h"

#include <fstream>
#include <sstream>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ActionStateList.h"
#include "Boss.h"
#include "DocumentDescription.h"
#include "FactoryList.h"
#include "IActionComponent.h"
#include "IStartupShutdownService.h"
#include "InterfaceFactory.h"
#include "Ledger.h"
#include "UserStepDriver.h"
#include "ShortcutText.h"
#include "Utf8Text.h"

using HostSdk::Ledger;

namespace {

// These are file statics because a Qt message handler is a plain function. Run sets them before it
// calls the plug-in and clears them afterwards.
HostAppRun* sRunForQtMessages = nullptr;
QtMessageHandler sPreviousQtHandler = nullptr;

// A connection Qt could not make is a fault of the plug-in's dialog.
void WatchQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only warnings about a missing signal or slot fail the run. Every message, failing or not, is
    // still passed to the handler installed before, so Qt's own output is kept.
    if (sRunForQtMessages != nullptr &&
        (message.contains(QLatin1String("No such signal")) ||
         message.contains(QLatin1String("No such slot"))))
        sRunForQtMessages->Fail(HostAppRun::kExpectation, "Qt: " + message.toStdString());
    if (sPreviousQtHandler != nullptr)
        sPreviousQtHandler(type, context, message);
}

// Records a call the host itself makes, under the object name HostApp. The window creation uses
// interface 0 and op -1, as it belongs to no interface.
void HostStep(const std::string& call, PMIID interfaceID, int op, const std::string& arguments,
              const std::string& result = std::string())
{
    HostSdk::LedgerRecord record;
    record.object = "HostApp";
    record.interfaceID = interfaceID;
    record.op = op;
    record.call = call;
    record.arguments = arguments;
    record.result = result;
    Ledger::Get().Record(record);
}

// Upper-case digits without padding. For example, 1674244 becomes "0x198C04".
std::string Hex(uint32_t id)
{
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << id;
    return text.str();
}

// Escapes only quote and backslash. A line break stays a real line break in the transcript, unlike
// in ScriptStep::GetText.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads the whole file as bytes. The result is false when the file cannot be opened or the read
// went bad. An empty file gives an empty text and true.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// Gives the folder of a '/'-separated path, without the trailing slash. For example,
// "tests/a.script" gives "tests", "a.script" gives "." and "/a.script" gives an empty folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Only a shortcut in DefaultContext counts, and the first one listed for the action wins. With
// none, the text is empty, which the transcript shows as "none".
std::string ShortcutOf(ActionID action)
{
    for (const HostSdk::ShortcutRecord& shortcut : HostSdk::HostState::Get().GetShortcuts())
        if (shortcut.action == action && shortcut.context == PMString("DefaultContext"))
            return HostSdk::ShortcutText::Format(shortcut.key, shortcut.modifiers);
    return std::string();
}

}  // namespace

HostSession::HostSession(const Options& options) : fOptions(options) {}

// Removes the alert handler that Run installed, whose lambda captures this session.
HostSession::~HostSession()
{
    HostSdk::HostState::Get().SetAlertHandler(nullptr);
}

// Returns false after recording kException when anything escapes the call. The exception's what()
// text is added only for std::exception types.
template <class Call>
bool HostSession::CallPlugIn(const char* what, Call call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        fRun.Fail(HostAppRun::kException, std::string("an exception left ") + what + ": " +
                                              error.what());
    } catch (...) {
        fRun.Fail(HostAppRun::kException, std::string("an exception left ") + what);
    }
    return false;
}

// ShutDown runs even when StartUp failed partway, so a module that was loaded is still unloaded.
// Conclude runs even when the script could not be read, so the ledger and the transcript are
// written in every case.
int HostSession::Run()
{
    sRunForQtMessages = &fRun;
    // Installed before anything calls the plug-in, so connections made during start-up are watched
    // too.
    sPreviousQtHandler = qInstallMessageHandler(WatchQtMessages);
    HostSdk::HostState::Get().SetAlertHandler(
        [this](const HostSdk::AlertCall& alert) { return AnswerAlert(alert); });

    std::vector<ScriptStep> steps;
    if (ReadScript(steps)) {
        // The main window exists before start-up, and Perform hands it to the user-step driver as
        // the host window.
        fMainWindow = CreateWindowExW(0, u"HostAppMainWindow", u"HostApp",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, nullptr,
                                      nullptr, nullptr, nullptr);
        HostStep("CreateWindowExW", 0, -1, "\"HostApp\"", fMainWindow != nullptr ? "main window" : "failed");
        if (StartUp())
            Play(steps);
        ShutDown();
        if (fMainWindow != nullptr)
            DestroyWindow(fMainWindow);
    }
    Conclude();
    qInstallMessageHandler(sPreviousQtHandler);
    sRunForQtMessages = nullptr;
    return fRun.GetCode();
}

bool HostSession::ReadScript(std::vector<ScriptStep>& steps)
{
    std::string text;
    if (!ReadFile(fOptions.script, text)) {
        fRun.Fail(HostAppRun::kBadScript, "cannot read the script " + fOptions.script);
        return false;
    }
    std::string error;
    if (!SessionScript::Parse(text, steps, error)) {
        fRun.Fail(HostAppRun::kBadScript, fOptions.script + ", " + error);
        return false;
    }
    return true;
}

// Loads the module and registers its listed factories. For each wanted interface it takes the
// first registered factory, in list order. The start-up service is optional; it is made and
// started before the action component exists. A module with no action component factory fails the
// run, but a component factory that gives null does not.
bool HostSession::StartUp()
{
    std::string error;
    if (!fModule.Load(fOptions.module, error)) {
        fRun.Fail(HostAppRun::kModuleFailed, error);
        return false;
    }
    HostSdk::FactoryList& factories = HostSdk::FactoryList::Get();
    factories.RegisterListed();
    // Zero means no factory found yet, so each of the two checks in the loop keeps only the first
    // match.
    ImplementationID startup = 0;
    ImplementationID component = 0;
    for (const InterfaceFactory* factory : factories.GetRegistered()) {
        if (startup == 0 && factory->GetInterfaceID() == IStartupShutdownService::kDefaultIID)
            startup = factory->GetImplementationID();
        if (component == 0 && factory->GetInterfaceID() == IActionComponent::kDefaultIID)
            component = factory->GetImplementationID();
    }
    if (startup != 0) {
        CallPlugIn("the start-up service's construction",
                   [&] { fStartupService = HostSdk::Boss::Create(startup); });
        // Boss::Create runs inside CallPlugIn, so after a throwing construction the pointer is
        // still null and OnStartup is skipped.
        if (fStartupService != nullptr) {
            auto* service = static_cast<IStartupShutdownService*>(fStartupService->GetImplementation());
            HostStep("OnStartup", IStartupShutdownService::kDefaultIID, 3,
                     fStartupService->GetLedgerName());
            CallPlugIn("OnStartup", [&] { service->OnStartup(); });
        }
    }
    if (component == 0) {
        fRun.Fail(HostAppRun::kModuleFailed, "the module registers no action component");
        return false;
    }
    CallPlugIn("the action component's construction",
               [&] { fComponent = HostSdk::Boss::Create(component); });
    // A factory that makes nothing leaves the host without the plug-in's
    // actions, as a host goes on without a component it could not make.
    if (fComponent == nullptr && !fRun.HasFailed())
        fRun.Say("the action component is unavailable");
    // Also false when a construction or OnStartup threw, because CallPlugIn has failed the run by
    // then.
    return !fRun.HasFailed();
}

// Calls OnStartup again on the same service object and records it the same way as the first call.
// Without a service, this is only noted in the transcript, not a failure.
void HostSession::StartUpAgain()
{
    if (fStartupService == nullptr) {
        fRun.Say("no start-up service");
        return;
    }
    auto* service = static_cast<IStartupShutdownService*>(fStartupService->GetImplementation());
    HostStep("OnStartup", IStartupShutdownService::kDefaultIID, 3, fStartupService->GetLedgerName());
    CallPlugIn("OnStartup", [&] { service->OnStartup(); });
}

// Before each step, checks whether any earlier step has failed and stops if so. User steps never
// reach this switch, because the parser stores them inside their perform, so the default case
// handles no real step.
void HostSession::Play(const std::vector<ScriptStep>& steps)
{
    for (const ScriptStep& step : steps) {
        if (fRun.HasFailed())
            return;
        // A perform prints its own heading, with the action id in hexadecimal, from Perform.
        if (step.kind != ScriptStep::kPerform)
            fRun.Say("> " + step.GetText());
        switch (step.kind) {
        case ScriptStep::kOpen:
            Open(step);
            break;
        case ScriptStep::kClose:
            Close();
            break;
        case ScriptStep::kRefresh:
            Refresh();
            break;
        case ScriptStep::kExpectAction:
            ExpectAction(step);
            break;
        case ScriptStep::kPerform:
            Perform(step);
            break;
        case ScriptStep::kStartup:
            StartUpAgain();
            break;
        default:
            break;
        }
    }
}

// A path not starting with '/' is taken relative to the script's folder. For example, "open
// doc.txt" in "tests/s.script" reads "tests/doc.txt". The parser guarantees that arguments[0]
// exists.
void HostSession::Open(const ScriptStep& step)
{
    std::string path = step.arguments[0];
    if (path.empty() || path[0] != '/')
        path = FolderOf(fOptions.script) + "/" + path;
    std::string text;
    std::string error;
    HostSdk::DocumentDescription document;
    if (!ReadFile(path, text)) {
        fRun.Fail(HostAppRun::kBadScript, "line " + std::to_string(step.line) +
                                              ": cannot read the document file " + path);
        return;
    }
    if (!HostSdk::DocumentDescription::Parse(text, document, error)) {
        fRun.Fail(HostAppRun::kBadScript, path + ", " + error);
        return;
    }
    // The description becomes the front document, which a later close removes.
    HostSdk::HostState::Get().OpenDocument(document);
    fRun.Say("document " + Quoted(document.name) + " open, " + std::to_string(document.pageCount) +
             " pages");
}

// A close with no document open is an expectation failure, not a script error.
void HostSession::Close()
{
    if (!HostSdk::HostState::Get().CloseFrontDocument())
        fRun.Fail(HostAppRun::kExpectation, "close: no document is open");
}

// Builds an ActionStateList from the host's actions. Each entry carries its enabled state and its
// last refreshed name, or its plain name before any refresh. After the component changes the list,
// the states and names are copied back by position and printed.
void HostSession::Refresh()
{
    HostSdk::HostState& host = HostSdk::HostState::Get();
    if (fComponent == nullptr) {
        fRun.Say("the action component is unavailable: nothing refreshed");
        return;
    }
    ActionStateList list;
    for (const HostSdk::ActionRecord& action : host.GetActions())
        list.AddAction(action.action, action.enabled,
                       action.refreshed ? action.stateName : action.name);
    auto* component = static_cast<IActionComponent*>(fComponent->GetImplementation());
    HostStep("RefreshActionStates", IActionComponent::kDefaultIID, 3, list.GetLedgerName());
    // When the call throws, the host keeps its old states and prints no action lines.
    if (!CallPlugIn("RefreshActionStates", [&] { component->RefreshActionStates(list); }))
        return;
    // List index i is read back for the host's i-th action, so the component must keep the list's
    // order and length.
    for (int32_t i = 0; i < static_cast<int32_t>(host.GetActions().size()); ++i) {
        const ActionID action = host.GetActions()[static_cast<size_t>(i)].action;
        const bool16 enabled = list.GetNthActionState(i);
        const PMString name = list.GetNthActionName(i);
        host.SetRefreshedState(action, enabled, name);
        const std::string shortcut = ShortcutOf(action);
        fRun.Say("action " + Hex(action) + " " + Quoted(HostSdk::Utf8Text::Encode(name)) +
                 (enabled ? " enabled" : " disabled") + " shortcut " +
                 (shortcut.empty() ? std::string("none") : Quoted(shortcut)));
    }
}

// Checks the first host action with this id against what the last refresh left. The enabled state
// is always compared, the name only when a third word is given, and the shortcut only when a
// fourth is. Each mismatch fails on its own line.
void HostSession::ExpectAction(const ScriptStep& step)
{
    const std::string where = "line " + std::to_string(step.line) + ": ";
    for (const HostSdk::ActionRecord& action : HostSdk::HostState::Get().GetActions()) {
        if (action.action != step.action)
            continue;
        // An action that no refresh has touched fails at once, before any of its states are
        // compared.
        if (!action.refreshed) {
            fRun.Fail(HostAppRun::kExpectation, where + "the action was never refreshed");
            return;
        }
        const bool enabled = action.enabled != kFalse;
        // The parser has already checked that arguments[1] is "enabled" or "disabled".
        if (enabled != (step.arguments[1] == "enabled"))
            fRun.Fail(HostAppRun::kExpectation,
                      where + "the action is " + (enabled ? "enabled" : "disabled"));
        const std::string name = HostSdk::Utf8Text::Encode(action.stateName);
        if (step.arguments.size() > 2 && name != step.arguments[2])
            fRun.Fail(HostAppRun::kExpectation, where + "the action is named " + Quoted(name));
        const std::string shortcut = ShortcutOf(action.action);
        if (step.arguments.size() > 3 && shortcut != step.arguments[3])
            fRun.Fail(HostAppRun::kExpectation,
                      where + "the action's shortcut is " + Quoted(shortcut));
        return;
    }
    fRun.Fail(HostAppRun::kExpectation, where + "the host knows no action " + Hex(step.action));
}

// In interactive mode the action runs without a driver, and a person handles its dialogs.
// Otherwise the driver starts before PerformAction and runs the user steps while the call is
// inside the plug-in. A modal dialog keeps the call from returning until it closes. Finish runs
// only after the call has returned.
void HostSession::Perform(const ScriptStep& step)
{
    fRun.Say("> perform " + Hex(step.action));
    if (fComponent == nullptr) {
        fRun.Say("  the action component is unavailable: nothing performed");
        return;
    }
    auto* component = static_cast<IActionComponent*>(fComponent->GetImplementation());
    HostStep("PerformAction", IActionComponent::kDefaultIID, 4, Hex(step.action));
    if (fOptions.interactive) {
        CallPlugIn("PerformAction", [&] { component->PerformAction(step.action); });
        return;
    }
    UserStepDriver::Settings settings;
    // With the default of 10 seconds, each waiting step may take 10000 milliseconds.
    settings.watchdogMilliseconds = fOptions.watchdogSeconds * 1000;
    settings.hostWindow = fMainWindow;
    settings.screenshotFolder = QString::fromStdString(fOptions.screenshots);
    // fAlerts, which AnswerAlert fills during the call, is shared with the driver, so alert steps
    // can check alerts that were answered without a window.
    std::unique_ptr<UserStepDriver> driver(new UserStepDriver(fRun, settings, fAlerts));
    driver->Start(step.userSteps);
    CallPlugIn("PerformAction", [&] { component->PerformAction(step.action); });
    driver->Finish();
    fRun.Say("  the action returned");
}

// Lists the non-empty button texts for the transcript. Outside interactive mode, or when no
// QApplication can show a box, it answers 1 and keeps the alert in fAlerts. Otherwise it shows a
// QMessageBox and returns the position of the pressed button.
int16_t HostSession::AnswerAlert(const HostSdk::AlertCall& alert)
{
    std::string buttons;
    for (const PMString& button : alert.buttons) {
        if (button.IsEmpty())
            continue;
        buttons += (buttons.empty() ? "" : ", ") + Quoted(HostSdk::Utf8Text::Encode(button));
    }
    const std::string message = HostSdk::Utf8Text::Encode(alert.message);
    if (!fOptions.interactive || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        fRun.Say("alert " + Quoted(message) + " buttons " + buttons + " answered 1");
        fAlerts.push_back(alert);
        return 1;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("HostApp"), QString::fromStdString(message));
    QList<QAbstractButton*> added;
    // An empty button text keeps a null slot, so the answer counts positions in alert.buttons. For
    // example, with "OK", "" and "Cancel", pressing Cancel gives 3.
    for (const PMString& button : alert.buttons)
        added << (button.IsEmpty() ? nullptr
                                   : box.addButton(QString::fromStdString(HostSdk::Utf8Text::Encode(button)),
                                                   QMessageBox::AcceptRole));
    box.exec();
    const int16_t pressed = static_cast<int16_t>(added.indexOf(box.clickedButton()) + 1);
    fRun.Say("alert " + Quoted(message) + " buttons " + buttons + " answered " +
             std::to_string(pressed));
    return pressed;
}

// Tears down in the reverse of StartUp: the component first, then OnShutdown and the service's
// destruction, then the factories, then the module.
void HostSession::ShutDown()
{
    if (fComponent != nullptr) {
        // The member is cleared before Destroy, so no pointer to the destroyed component remains,
        // even when Destroy throws.
        HostSdk::Boss* component = fComponent;
        fComponent = nullptr;
        CallPlugIn("the action component's destructor", [&] { component->Destroy(); });
    }
    if (fStartupService != nullptr) {
        auto* service = static_cast<IStartupShutdownService*>(fStartupService->GetImplementation());
        HostStep("OnShutdown", IStartupShutdownService::kDefaultIID, 4,
                 fStartupService->GetLedgerName());
        CallPlugIn("OnShutdown", [&] { service->OnShutdown(); });
        HostSdk::Boss* startup = fStartupService;
        fStartupService = nullptr;
        CallPlugIn("the start-up service's destructor", [&] { startup->Destroy(); });
    }
    // Factories come off the list before dlclose, so none is used after its code is gone.
    HostSdk::FactoryList::Get().UnregisterAll();
    std::string error;
    if (!fModule.Unload(error))
        fRun.Fail(HostAppRun::kModuleFailed, error);
    // Read after dlclose, which runs the module's static destructors, so a factory still listed
    // has outlived the module.
    const size_t listed = HostSdk::FactoryList::Get().GetListedCount();
    if (listed != 0)
        fRun.Fail(HostAppRun::kModuleFailed,
                  std::to_string(listed) + " interface factories outlived the module");
}

// The ledger is checked and written before the transcript, so their failures and the final exit
// code still reach the transcript text. The exit code line is added before the transcript itself
// is saved.
void HostSession::Conclude()
{
    const HostSdk::Ledger& ledger = Ledger::Get();
    if (!ledger.IsBalanced()) {
        std::string outstanding;
        for (const auto& count : ledger.GetCounts())
            if (count.Outstanding() != 0)
                outstanding += " " + count.key + " (" + std::to_string(count.Outstanding()) + ")";
        fRun.Fail(HostAppRun::kUnbalanced, "the ledger does not balance:" + outstanding);
    }
    if (!ledger.WriteFile(fOptions.ledger))
        fRun.Fail(HostAppRun::kNotWritten, "cannot write the ledger " + fOptions.ledger);
    fRun.Say("exit code " + std::to_string(fRun.GetCode()));
    if (!fRun.Write(fOptions.transcript))
        fRun.Fail(HostAppRun::kNotWritten, "cannot write the transcript " + fOptions.transcript);
}
