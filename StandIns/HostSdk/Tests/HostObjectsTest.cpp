// The host's side: plug-in factories and bosses, actions, menu items and
// shortcuts as the plug-in adds them, documents, units and alerts.
#include "ActionStateList.h"
#include "Boss.h"
#include "CAlert.h"
#include "CActionComponent.h"
#include "HostSdkFixture.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMeasurementPrefs.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IStartupShutdownService.h"
#include "CPMUnknown.h"
#include "InterfaceFactory.h"
#include "PreferenceUtils.h"
#include "UtilsBoss.h"

using HostSdk::Boss;
using HostSdk::FactoryList;
using HostSdk::HostState;

namespace {

// Counters that TestStartup bumps from OnStartup and from its destructor, so a test can see what
// the boss did with the implementation without holding it. SetUp zeroes both for each test.
int gStarted = 0;
int gDestroyed = 0;

// A startup service built on CPMUnknown over the boss it is handed. Its only visible effects are
// the two counters. Any query made on it is answered by that boss.
class TestStartup : public CPMUnknown<IStartupShutdownService> {
public:
    explicit TestStartup(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Counting here lets a test prove that Boss::Destroy deletes the implementation: gDestroyed
    // reads 1 right after boss->Destroy().
    ~TestStartup() override { ++gDestroyed; }
    void OnStartup() override { ++gStarted; }
    void OnShutdown() override {}
};

// A factory with the signature InterfaceFactory takes. It hands a fresh TestStartup to the boss,
// which then owns it until Destroy.
IPMUnknown* MakeStartup(IPMUnknown* boss)
{
    return new TestStartup(boss);
}

// A factory that yields null, so that Boss::Create returns null and the ledger records "null (the
// factory made nothing)".
IPMUnknown* MakeNothing(IPMUnknown*)
{
    return nullptr;
}

// Throws a plain int rather than a std::exception. AFactoryThatThrowsMakesNoBoss shows that
// Boss::Create still returns null for it and notes the exception in the ledger.
IPMUnknown* Throw(IPMUnknown*)
{
    throw 42;
}

// Walks from the session to the application to the action manager. It releases the application
// once the manager is in hand. The caller holds one reference to the manager and must release it,
// or IsBalanced fails.
IActionManager* ActionManager()
{
    IApplication* application = GetExecutionContextSession()->QueryApplication();
    IActionManager* manager = application->QueryActionManager();
    application->Release();
    return manager;
}

// Beyond the base fixture, this zeroes the counters and unregisters every factory at the end.
// FactoryList is one shared object, so without that a factory registered here could still be found
// by a later test.
class HostObjectsTest : public HostSdkTest {
protected:
    void SetUp() override
    {
        HostSdkTest::SetUp();
        gStarted = 0;
        gDestroyed = 0;
    }
    void TearDown() override
    {
        FactoryList::Get().UnregisterAll();
        HostSdkTest::TearDown();
    }
};

}  // namespace

// Building an InterfaceFactory only lists it. RegisterListed moves the listed ones into the
// registered set and returns how many it took. Only registered factories can make a boss.
TEST_F(HostObjectsTest, FactoriesListThemselvesAndTheHostRegistersThemOnce)
{
    // Factories from elsewhere may already be listed, so counts are compared against this baseline
    // rather than zero.
    const size_t before = FactoryList::Get().GetListedCount();
    {
        // Both factories live in this inner scope so that their destructors run before the checks
        // that follow it.
        InterfaceFactory startup(0x7E0300, IStartupShutdownService::kDefaultIID, MakeStartup);
        InterfaceFactory nothing(0x7E0301, IStartupShutdownService::kDefaultIID, MakeNothing);
        EXPECT_EQ(FactoryList::Get().GetListedCount(), before + 2);
        EXPECT_EQ(Boss::Create(0x7E0300), nullptr);  // listed, not registered yet
        EXPECT_EQ(FactoryList::Get().RegisterListed(), 2u);
        // The second call returns 0 because both factories are already registered. A factory is
        // registered once, however often RegisterListed runs.
        EXPECT_EQ(FactoryList::Get().RegisterListed(), 0u);
        EXPECT_EQ(FactoryList::Get().FindRegistered(0x7E0300), &startup);

        Boss* boss = Boss::Create(0x7E0300);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->GetInterfaceID(), static_cast<PMIID>(IStartupShutdownService::kDefaultIID));
        // The number after '#' counts objects of that kind within the test. Here it is 1 because
        // this is the first startup service made since SetUp.
        EXPECT_EQ(boss->GetLedgerName(), "startupService#1");
        static_cast<IStartupShutdownService*>(boss->GetImplementation())->OnStartup();
        EXPECT_EQ(gStarted, 1);
        // The implementation's queries go to its boss.
        IPMUnknown* self = boss->GetImplementation()->QueryInterface(IStartupShutdownService::kDefaultIID);
        // Asking for its own interface returns the very same pointer and takes a reference, which
        // self->Release() gives back. An interface the boss lacks yields null, with nothing to
        // release.
        EXPECT_EQ(self, boss->GetImplementation());
        EXPECT_EQ(boss->GetImplementation()->QueryInterface(IDocument::kDefaultIID), nullptr);
        self->Release();
        boss->Destroy();
        EXPECT_EQ(gDestroyed, 1);

        // MakeNothing makes no object, so no boss is made either. The ledger's last record says
        // why.
        EXPECT_EQ(Boss::Create(0x7E0301), nullptr);
        EXPECT_EQ(HostSdk::Ledger::Get().GetRecords().back().result,
                  "null (the factory made nothing)");
    }
    // Unloading takes them off both lists.
    EXPECT_EQ(FactoryList::Get().GetListedCount(), before);
    // Destroying the factories at the end of the scope removed them from the registered set too.
    // So 0x7E0300 is no longer found.
    EXPECT_EQ(FactoryList::Get().FindRegistered(0x7E0300), nullptr);
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
}

TEST_F(HostObjectsTest, AFactoryThatThrowsMakesNoBoss)
{
    InterfaceFactory throwing(0x7E0302, IActionComponent::kDefaultIID, Throw);
    // Registering first matters. Otherwise Create would return null merely for an unknown class,
    // and the ledger text would not name the exception.
    FactoryList::Get().RegisterListed();
    EXPECT_EQ(Boss::Create(0x7E0302), nullptr);
    EXPECT_EQ(HostSdk::Ledger::Get().GetRecords().back().result,
              "null (an exception left the factory)");
    // A class ID that was never listed also gives null.
    EXPECT_EQ(Boss::Create(0x7E03FF), nullptr);
}

TEST_F(HostObjectsTest, ActionsMenuItemsAndShortcutsAreKeptAsAdded)
{
    IActionManager* manager = ActionManager();
    // The first AddAction for action 0x198C04 succeeds. The second, with the same component and
    // action but other texts, returns kFailure. HostState keeps just the first, as the single
    // recorded action with its area shows.
    EXPECT_EQ(manager->AddAction(0x198C00, 0x198C04, PMString(""), PMString("KBSCE File menu"), 0,
                                 1, kInvalidInterfaceID, 1),
              kSuccess);
    EXPECT_EQ(manager->AddAction(0x198C00, 0x198C04, PMString("again"), PMString(""), 0, 1,
                                 kInvalidInterfaceID, 1),
              kFailure);
    // Only the added action ID counts as valid. Its neighbour 0x198C05 does not.
    EXPECT_EQ(manager->IsValidAction(0x198C04), kTrue);
    EXPECT_EQ(manager->IsValidAction(0x198C05), kFalse);
    auto* shortcuts =
        static_cast<IShortcutManager*>(manager->QueryInterface(IShortcutManager::kDefaultIID));
    // The managers answer for each other.
    IPMUnknown* back = shortcuts->QueryInterface(IActionManager::kDefaultIID);
    // The shortcut manager hands back the very action manager it was queried from. Both interfaces
    // answer for one object.
    EXPECT_EQ(back, manager);
    back->Release();
    VirtualKey key;
    key.Set(VirtualKey::kCharacter, u'E');
    // A second shortcut for the same action and context replaces the first rather than adding to
    // it. The stored one carries Alt|Shift.
    EXPECT_EQ(shortcuts->AddShortcut(0x198C04, PMString("DefaultContext"), key, kShortcutAlt), kSuccess);
    EXPECT_EQ(shortcuts->AddShortcut(0x198C04, PMString("DefaultContext"), key,
                                     kShortcutAlt | kShortcutShift),
              kSuccess);
    // A shortcut for an action that was never added fails, and so does one with an empty
    // VirtualKey.
    EXPECT_EQ(shortcuts->AddShortcut(0x198C05, PMString("DefaultContext"), key, 0), kFailure);
    EXPECT_EQ(shortcuts->AddShortcut(0x198C04, PMString("DefaultContext"), VirtualKey(), 0), kFailure);
    shortcuts->Release();
    manager->Release();

    const auto actions = HostState::Get().GetActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].component, 0x198C00u);
    EXPECT_EQ(actions[0].area, PMString("KBSCE File menu"));
    // A newly added action reads refreshed false until SetRefreshedState runs for it.
    EXPECT_FALSE(actions[0].refreshed);
    const auto assigned = HostState::Get().GetShortcuts();
    ASSERT_EQ(assigned.size(), 1u);  // replaced in its context
    EXPECT_EQ(assigned[0].modifiers, kShortcutAlt | kShortcutShift);

    // SetRefreshedState sets both the refreshed flag and the state name of the action with that
    // ID.
    HostState::Get().SetRefreshedState(0x198C04, kTrue, PMString("Export to Ostrane..."));
    EXPECT_TRUE(HostState::Get().GetActions()[0].refreshed);
    EXPECT_EQ(HostState::Get().GetActions()[0].stateName, PMString("Export to Ostrane..."));
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
}

TEST_F(HostObjectsTest, TheFrontDocumentIsTheLastOpenedThatIsStillOpen)
{
    // With no document open there is no front document. The measurement unit is then 4609, the
    // same value the fixture's Document gives by default.
    auto* utils = static_cast<IDocumentUtils*>(UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID));
    EXPECT_EQ(utils->QueryFrontDocument(), nullptr);
    EXPECT_EQ(HostState::Get().GetMeasurementUnit(), 4609u);
    // The order of opening decides the front: the last one opened, second.indd, is the front.
    HostState::Get().OpenDocument(Document("first.indd", 4611));
    HostState::Get().OpenDocument(Document("second.indd", 4614));
    EXPECT_EQ(HostState::Get().GetFrontDocument()->name, "second.indd");
    // With a null context, the measurement prefs answer from the front document. So the unit is
    // 4614, the unit second.indd was opened with.
    auto* prefs = static_cast<IMeasurementPrefs*>(
        QueryPreferences(IMeasurementPrefs::kDefaultIID, nullptr));
    ClassID unit = 0;
    prefs->GetMeasurementUnit(&unit);
    EXPECT_EQ(unit, 4614u);
    IDocument* front = utils->QueryFrontDocument();
    // The front IDocument is the second document of this test and carries "#2" in its ledger name.
    // It took a reference, which the next line releases.
    EXPECT_EQ(HostSdk::Ledger::Get().NameOf(front), "document#2");
    front->Release();
    // Each close removes the front document, and prefs read the unit afresh on every call. After
    // the first close the unit is 4611 from first.indd. A third close finds nothing to close and
    // returns false.
    EXPECT_TRUE(HostState::Get().CloseFrontDocument());
    prefs->GetMeasurementUnit(&unit);
    EXPECT_EQ(unit, 4611u);
    EXPECT_TRUE(HostState::Get().CloseFrontDocument());
    EXPECT_FALSE(HostState::Get().CloseFrontDocument());
    EXPECT_EQ(utils->QueryFrontDocument(), nullptr);
    // QueryPreferences with any ID other than the measurement prefs gives null here, as does
    // QueryUtils with an unknown ID.
    EXPECT_EQ(QueryPreferences(4611, nullptr), nullptr);
    EXPECT_EQ(UtilsBoss::QueryUtils(4242), nullptr);
    prefs->Release();
    utils->Release();
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
}

TEST_F(HostObjectsTest, AlertsAnswerButtonOneUnlessAHandlerAnswers)
{
    // With no handler set, the alert answers 1 and the ledger marks the result as "(scripted)".
    // The null strings are recorded as empty quoted texts.
    EXPECT_EQ(CAlert::ModalAlert(PMString("About"), PMString("OK"), kNullString, kNullString, 1, 1), 1);
    const HostSdk::LedgerRecord record = LastRecord();
    EXPECT_EQ(record.call, "CAlert::ModalAlert");
    EXPECT_EQ(record.arguments, "\"About\", \"OK\", \"\", \"\", 1, 1");
    EXPECT_EQ(record.result, "1 (scripted)");

    HostSdk::AlertCall seen;
    // The handler sees the whole call and its return value becomes the alert's result. It captures
    // seen by reference, so it must not outlive this test.
    HostState::Get().SetAlertHandler([&seen](const HostSdk::AlertCall& call) -> int16_t {
        seen = call;
        return 2;
    });
    EXPECT_EQ(CAlert::ModalAlert(PMString("Sure?"), PMString("Yes"), PMString("No"), kNullString, 2, 2), 2);
    EXPECT_EQ(seen.message, PMString("Sure?"));
    // buttons is zero-based: index 1 holds the second button's text, "No".
    EXPECT_EQ(seen.buttons[1], PMString("No"));
    EXPECT_EQ(seen.defaultButton, 2);
    EXPECT_EQ(LastRecord().arguments, "button 2 pressed");
    // Clearing the handler drops the lambda that refers to the local seen.
    HostState::Get().SetAlertHandler(nullptr);
}

TEST_F(HostObjectsTest, AnActionStateListKeepsWhatARefreshSets)
{
    // Indices are zero-based. Any index below 0 or at or past Length() gives kInvalidActionID from
    // the getters and kFailure from the setters.
    ActionStateList list;
    list.AddAction(0x198C00, kTrue, PMString("About"));
    list.AddAction(0x198C04, kFalse, PMString());
    EXPECT_EQ(list.Length(), 2);
    EXPECT_EQ(list.GetNthAction(1), 0x198C04u);
    EXPECT_EQ(list.GetNthAction(2), kInvalidActionID);
    EXPECT_EQ(list.GetNthAction(-1), kInvalidActionID);
    EXPECT_EQ(list.SetNthActionState(1, kTrue), kSuccess);
    EXPECT_EQ(list.SetNthActionName(1, PMString("Export to Ostrane...")), kSuccess);
    EXPECT_EQ(list.SetNthActionState(2, kTrue), kFailure);
    EXPECT_EQ(list.SetNthActionName(-1, PMString("x")), kFailure);
    EXPECT_EQ(list.GetNthActionState(1), kTrue);
    EXPECT_EQ(list.GetNthActionName(1), PMString("Export to Ostrane..."));
    EXPECT_EQ(list.GetNthActionName(0), PMString("About"));
    // Even a failing call is recorded, under the list's own ledger name. SetNthActionName with
    // index -1 is op 5, and its arguments are kept as given.
    EXPECT_EQ(LastRecord().object, list.GetLedgerName());
    EXPECT_EQ(LastRecord().op, 5);
    EXPECT_EQ(LastRecord().arguments, "-1, \"x\"");
}
