// Each failure switch gives its call's failure value, for every call or the
// n-th alone, and malformed lists are refused.
#include <cstdlib>
#include <functional>

#include "ActionStateList.h"
#include "Boss.h"
#include "CActionComponent.h"
#include "CAlert.h"
#include "HostSdkFixture.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMeasurementPrefs.h"
#include "IMenuManager.h"
#include "IModalStateUtils.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IShortcutUtils.h"
#include "InterfaceFactory.h"
#include "PreferenceUtils.h"
#include "StreamUtil.h"
#include "TestChild.h"
#include "UtilsBoss.h"

using HostSdk::FailureSwitches;

namespace {

// Gives back a reference when it holds one.
void Give(const IPMUnknown* object)
{
    // A null result from a failed query needs no release.
    if (object != nullptr)
        object->Release();
}

IActionManager* ActionManager()
{
    // This goes from the session to the application to the action manager. The application
    // reference is given back at once, so only the manager's is returned.
    IApplication* application = GetExecutionContextSession()->QueryApplication();
    IActionManager* manager = application->QueryActionManager();
    application->Release();
    return manager;
}

template <class Interface>
Interface* Utils()
{
    // The utilities boss is asked for the interface's default IID, and the result is cast to that
    // interface.
    return static_cast<Interface*>(UtilsBoss::QueryUtils(Interface::kDefaultIID));
}

// One call: true when it gave its failure value.
struct Case {
    // The switch list handed to FailureSwitches::Set for this case.
    const char* switches;
    // This runs one call, gives back what it took, and reports whether the call returned its
    // failure value. It must report false while no switch is set.
    std::function<bool()> fails;
};

bool AddActionFails()
{
    IActionManager* manager = ActionManager();
    const ErrorCode error = manager->AddAction(0x100, 0x1234, PMString("Test"), PMString("Area"),
                                               0, 1, kInvalidInterfaceID, 1);
    // Failure counts only when the call returns kFailure and the action also stays unknown to the
    // manager.
    const bool known = manager->IsValidAction(0x1234) != kFalse;
    Give(manager);
    return error == kFailure && !known;
}

IPMUnknown* TestImplementation(IPMUnknown* boss)
{
    // A plain CActionComponent is enough here, since the switched call is the query through the
    // boss.
    return new CActionComponent(boss);
}

const std::vector<Case>& Cases()
{
    // The table is built once and shared by every run of the test.
    static const std::vector<Case> cases = {
        {"20001", [] { return GetExecutionContextSession() == nullptr; }},
        {"20001.op6",
         [] {
             IApplication* application = GetExecutionContextSession()->QueryApplication();
             Give(application);
             return application == nullptr;
         }},
        {"20002",
         [] {
             IApplication* application = GetExecutionContextSession()->QueryApplication();
             Give(application);
             return application == nullptr;
         }},
        {"20001.op3",
         [] {
             IActiveContext* context = GetExecutionContextSession()->QueryActiveContext();
             Give(context);
             return context == nullptr;
         }},
        {"20002.op14",
         [] {
             IActionManager* manager = ActionManager();
             Give(manager);
             return manager == nullptr;
         }},
        {"20004",
         [] {
             IActionManager* manager = ActionManager();
             Give(manager);
             return manager == nullptr;
         }},
        {"53764",
         [] {
             IActionManager* manager = ActionManager();
             IPMUnknown* menus = manager->QueryInterface(IMenuManager::kDefaultIID);
             Give(menus);
             Give(manager);
             return menus == nullptr;
         }},
        {"53763",
         [] {
             IActionManager* manager = ActionManager();
             IPMUnknown* shortcuts = manager->QueryInterface(IShortcutManager::kDefaultIID);
             Give(shortcuts);
             Give(manager);
             return shortcuts == nullptr;
         }},
        {"20004.op0",
         [] {
             IActionManager* manager = ActionManager();
             IPMUnknown* menus = manager->QueryInterface(IMenuManager::kDefaultIID);
             Give(menus);
             Give(manager);
             return menus == nullptr;
         }},
        {"20004.op3", AddActionFails},
        {"20004.op8",
         [] {
             IActionManager* manager = ActionManager();
             // The action is added with empty names. The switch here makes IsValidAction deny it
             // afterwards.
             manager->AddAction(0x100, 0x1234, PMString(""), PMString(""), 0, 1,
                                kInvalidInterfaceID, 1);
             const bool16 known = manager->IsValidAction(0x1234);
             Give(manager);
             return known == kFalse;
         }},
        {"53764.op3",
         [] {
             IActionManager* manager = ActionManager();
             auto* menus = static_cast<IMenuManager*>(manager->QueryInterface(IMenuManager::kDefaultIID));
             // A failed AddMenuItem must leave the host's menu items empty.
             const ErrorCode error = menus->AddMenuItem(0x1234, PMString("Main:&File"), 1.0, 0, 0);
             Give(menus);
             Give(manager);
             return error == kFailure && HostSdk::HostState::Get().GetMenuItems().empty();
         }},
        {"53763.op3",
         [] {
             IActionManager* manager = ActionManager();
             // The action is added first, so the shortcut fails only because of the switch and not
             // because the action is unknown.
             manager->AddAction(0x100, 0x1234, PMString(""), PMString(""), 0, 1,
                                kInvalidInterfaceID, 1);
             auto* shortcuts = static_cast<IShortcutManager*>(
                 manager->QueryInterface(IShortcutManager::kDefaultIID));
             VirtualKey key;
             key.Set(VirtualKey::kCharacter, u'E');
             const ErrorCode error = shortcuts->AddShortcut(0x1234, PMString("DefaultContext"), key,
                                                            kShortcutAlt);
             Give(shortcuts);
             Give(manager);
             return error == kFailure && HostSdk::HostState::Get().GetShortcuts().empty();
         }},
        {"118846",
         [] {
             auto* utils = Utils<IDocumentUtils>();
             Give(utils);
             return utils == nullptr;
         }},
        {"118846.op4",
         [] {
             auto* utils = Utils<IDocumentUtils>();
             IDocument* document = utils->QueryFrontDocument();
             Give(document);
             Give(utils);
             return document == nullptr;
         }},
        {"20007",
         [] {
             auto* utils = Utils<IDocumentUtils>();
             IDocument* document = utils->QueryFrontDocument();
             Give(document);
             Give(utils);
             return document == nullptr;
         }},
        {"90379.op5",
         [] {
             auto* utils = Utils<IShortcutUtils>();
             VirtualKey key;
             // Modifiers and named start at non-default values, so the test can see a failed parse
             // reset them to 0 and kFalse.
             int16_t modifiers = 7;
             bool16 named = kTrue;
             const ErrorCode error =
                 utils->ParseShortcutString(PMString("Alt+Shift+E"), &key, &modifiers, &named);
             Give(utils);
             return error == kFailure && key.GetKind() == VirtualKey::kNone && modifiers == 0 &&
                    named == kFalse;
         }},
        {"1665.op7",
         [] {
             auto* utils = Utils<IModalStateUtils>();
             const int32_t token = utils->SaveModalState();
             // The token is restored whenever the save succeeded, so no kept modal state is left
             // behind.
             if (token != 0)
                 utils->RestoreModalState(token);
             Give(utils);
             return token == 0;
         }},
        {"1665.op8",
         [] {
             auto* utils = Utils<IModalStateUtils>();
             const int32_t token = utils->SaveModalState();
             const ErrorCode error = utils->RestoreModalState(token);
             Give(utils);
             // The restore fails, so the saved state stays kept and the count is 1.
             return error == kFailure && HostSdk::HostState::Get().GetKeptModalStateCount() == 1;
         }},
        {"4610",
         [] {
             IPMUnknown* prefs = QueryPreferences(IMeasurementPrefs::kDefaultIID, nullptr);
             Give(prefs);
             return prefs == nullptr;
         }},
        {"4610.op5",
         [] {
             auto* prefs = static_cast<IMeasurementPrefs*>(
                 QueryPreferences(IMeasurementPrefs::kDefaultIID, nullptr));
             // The unit starts at 99, so a failed call can be seen to set it to 0.
             ClassID unit = 99;
             const ErrorCode error = prefs->GetMeasurementUnit(&unit);
             Give(prefs);
             return error == kFailure && unit == 0;
         }},
        {"20005.op1", [] { ActionStateList list; list.AddAction(0x1, kTrue, PMString()); return list.Length() == 0; }},
        {"20005.op2", [] { ActionStateList list; list.AddAction(0x1, kTrue, PMString()); return list.GetNthAction(0) == kInvalidActionID; }},
        {"20005.op3",
         [] {
             ActionStateList list;
             list.AddAction(0x1, kTrue, PMString());
             return list.SetNthActionState(0, kFalse) == kFailure && list.GetNthActionState(0) == kTrue;
         }},
        {"20005.op5",
         [] {
             ActionStateList list;
             list.AddAction(0x1, kTrue, PMString("old"));
             return list.SetNthActionName(0, PMString("new")) == kFailure &&
                    list.GetNthActionName(0) == PMString("old");
         }},
        {"20006",
         [] {
             char bytes[4] = {'a', 'b', 'c', 'd'};
             IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 4);
             Give(stream);
             return stream == nullptr;
         }},
        {"20006.op3",
         [] {
             char bytes[4] = {'a', 'b', 'c', 'd'};
             IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 4);
             uint8_t read[4] = {};
             // The stream is positioned at the first of four bytes, so an unswitched read returns
             // a nonzero count.
             const int32_t count = stream->Read(read, 4);
             Give(stream);
             return count == 0;
         }},
        {"20006.op4",
         [] {
             char bytes[4] = {'a', 'b', 'c', 'd'};
             IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 4);
             const uint8_t written[2] = {'x', 'y'};
             const int32_t count = stream->Write(written, 2);
             Give(stream);
             // A switched write returns 0 and leaves the caller's buffer as it was.
             return count == 0 && bytes[0] == 'a';
         }},
        {"CAlert::ModalAlert",
         [] {
             return CAlert::ModalAlert(PMString("text"), PMString("OK"), kNullString, kNullString,
                                       1, 1) == 0;
         }},
        {"20010",
         [] {
             // The class id 0x7E0200 is used only here.
             InterfaceFactory factory(0x7E0200, IActionComponent::kDefaultIID, TestImplementation);
             HostSdk::FactoryList::Get().RegisterListed();
             HostSdk::Boss* boss = HostSdk::Boss::Create(0x7E0200);
             IPMUnknown* component = boss->QueryInterface(IActionComponent::kDefaultIID);
             Give(component);
             boss->Destroy();
             HostSdk::FactoryList::Get().UnregisterAll();
             return component == nullptr;
         }},
    };
    return cases;
}

class FailureSwitchesTest : public HostSdkTest {
protected:
    void SetUp() override
    {
        HostSdkTest::SetUp();
        // A front document is opened, so the document queries succeed while no switch is set. The
        // unit passed is 4613.
        HostSdk::HostState::Get().OpenDocument(Document("switches.indd", 4613));
    }
};

}  // namespace

TEST_F(FailureSwitchesTest, EachSwitchGivesItsCallsFailureValue)
{
    for (const Case& entry : Cases()) {
        SCOPED_TRACE(entry.switches);
        // SetUp runs before each half of the case, so the run without a switch and the run with
        // one each start as the fixture does.
        SetUp();
        EXPECT_FALSE(entry.fails()) << "fails without a switch";
        SetUp();
        ASSERT_TRUE(FailureSwitches::Get().Set(entry.switches));
        EXPECT_TRUE(entry.fails());
        bool recorded = false;
        // At least one record in the ledger must carry "(switched)".
        for (const auto& record : HostSdk::Ledger::Get().GetRecords())
            recorded = recorded || record.result.find("(switched)") != std::string::npos;
        EXPECT_TRUE(recorded) << "the ledger shows the switched call";
    }
}

TEST_F(FailureSwitchesTest, ANumberedSwitchFailsOnlyThatCall)
{
    // "@2" limits a switch to its second matching call. This holds for an op switch and for a
    // switch on the whole number.
    for (const char* switches : {"118846.op4@2", "20007@2"}) {
        SCOPED_TRACE(switches);
        SetUp();
        ASSERT_TRUE(FailureSwitches::Get().Set(switches));
        auto* utils = Utils<IDocumentUtils>();
        std::vector<bool> gotDocument;
        for (int call = 0; call < 4; ++call) {
            IDocument* document = utils->QueryFrontDocument();
            gotDocument.push_back(document != nullptr);
            Give(document);
        }
        Give(utils);
        // Of four calls, only the second returns no document.
        EXPECT_EQ(gotDocument, (std::vector<bool>{true, false, true, true}));
        // Null results take no reference, so the ledger stays balanced.
        EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
    }
}

TEST_F(FailureSwitchesTest, SwitchesCombineAndCountSeparately)
{
    // Each switch keeps its own call count. "20001.op6@1" fails only the first QueryApplication,
    // so ActionManager's own query, the second, succeeds. "53764@2" fails only the second menu
    // query.
    ASSERT_TRUE(FailureSwitches::Get().Set("20001.op6@1,53764@2"));
    IApplication* none = GetExecutionContextSession()->QueryApplication();
    EXPECT_EQ(none, nullptr);
    IActionManager* manager = ActionManager();
    ASSERT_NE(manager, nullptr);
    IPMUnknown* first = manager->QueryInterface(IMenuManager::kDefaultIID);
    IPMUnknown* second = manager->QueryInterface(IMenuManager::kDefaultIID);
    IPMUnknown* third = manager->QueryInterface(IMenuManager::kDefaultIID);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    Give(first);
    Give(third);
    Give(manager);
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced()) << HostSdk::Ledger::Get().GetSummary();
}

TEST(FailureSwitchListTest, MalformedListsAreRefused)
{
    // Valid lists are empty, or comma-separated items with no spaces or empty items. An item is a
    // positive number, optionally followed by ".op" and digits and then "@" with a count from 1,
    // or CAlert::ModalAlert.
    const struct {
        const char* list;
        bool valid;
    } cases[] = {
        {"", true},
        {"53764", true},
        {"118846.op4", true},
        {"118846.op4@3", true},
        {"53764,118846.op4@2,CAlert::ModalAlert", true},
        {"CAlert::ModalAlert@1", true},
        {"abc", false},
        {"0", false},
        {"-1", false},
        {"53764.", false},
        {"53764.op", false},
        {"53764.opx", false},
        {"53764.4", false},
        {"53764@0", false},
        {"53764@", false},
        {"53764@x", false},
        {",53764", false},
        {"53764,", false},
        {"53764,,1665", false},
        {" 53764", false},
        {"99999999999", false},
        {"CAlert::Other", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(FailureSwitches::IsValidList(entry.list), entry.valid) << entry.list;
}

TEST(FailureSwitchListTest, AMalformedListSetsNoSwitch)
{
    // Once this switch is set, GetExecutionContextSession would return null.
    ASSERT_TRUE(FailureSwitches::Get().Set("20001"));
    EXPECT_FALSE(FailureSwitches::Get().Set("20001,nonsense"));
    // After a refused list, the session is back, so the switch set before no longer applies.
    EXPECT_NE(GetExecutionContextSession(), nullptr);
}

TEST(FailureSwitchListTest, TheSettingIsReadAtFirstUse)
{
    // The lambda's text comes back from RunInChild. The setting is made before the first session
    // call there, since it is read at first use.
    const std::string answer = RunInChild([] {
        setenv("HOSTSDK_FAIL", "20001@2", 1);
        std::string seen;
        for (int call = 0; call < 3; ++call)
            seen += GetExecutionContextSession() != nullptr ? "session " : "null ";
        return seen;
    });
    // The second call alone returns null.
    EXPECT_EQ(answer, "session null session ");
}

TEST(FailureSwitchListTest, AMalformedSettingIsNotedAndIgnored)
{
    const std::string answer = RunInChild([] {
        setenv("HOSTSDK_FAIL", "20001@", 1);
        const bool session = GetExecutionContextSession() != nullptr;
        std::string note;
        // A refused setting leaves a record whose call is "note" and whose arguments hold the
        // message with the rejected text.
        for (const auto& record : HostSdk::Ledger::Get().GetRecords())
            if (record.call == "note")
                note = record.arguments;
        return std::string(session ? "session; " : "null; ") + note;
    });
    EXPECT_EQ(answer, "session; malformed HOSTSDK_FAIL ignored: 20001@");
}
