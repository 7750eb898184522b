// The ledger's record of each kind of host call: object, interface, op,
// arguments, result and the reference taken or given back.
#include <cstring>

#include "HostSdkFixture.h"
#include "TestSandbox.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMeasurementPrefs.h"
#include "IMenuManager.h"
#include "IModalStateUtils.h"
#include "IActiveContext.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IShortcutUtils.h"
#include "PreferenceUtils.h"
#include "UtilsBoss.h"

using HostSdk::Ledger;
using HostSdk::LedgerRecord;

namespace {

// One expected ledger row, field by field, compared against the real records in order.
struct Expected {
    const char* object;
    PMIID interfaceID;
    int op;
    const char* call;
    const char* arguments;
    const char* result;
    const char* reference;  // "+53764", "-20002" or ""
};

// Turns a record's reference into the text used in the table. Positive means taken and gives
// "+key", negative means given back and gives "-key", and zero gives nothing. The key is usually
// an interface ID, but for modal states it is "modal state".
std::string ReferenceText(const LedgerRecord& record)
{
    if (record.reference == 0)
        return "";
    return (record.reference > 0 ? "+" : "-") + record.referenceKey;
}

}  // namespace

TEST_F(HostSdkTest, LedgerRecordsEachCallOfAStartUpAndARefresh)
{
    // The document is opened before the ledger is cleared, so its own records stay out of the
    // table. Its unit 4613 is still what GetMeasurementUnit reports later.
    HostSdk::HostState::Get().OpenDocument(Document("Brochure.indd", 4613));
    Ledger::Get().Clear();

    ISession* session = GetExecutionContextSession();
    IApplication* application = session->QueryApplication();
    IActionManager* actions = application->QueryActionManager();
    auto* menus = static_cast<IMenuManager*>(actions->QueryInterface(IMenuManager::kDefaultIID));
    // Asked before AddAction, so the recorded result is kFalse.
    const bool16 knownBefore = actions->IsValidAction(0x198C04);
    actions->AddAction(0x198C00, 0x198C04, PMString(""), PMString("KBSCE File menu"), 0, 1,
                       kInvalidInterfaceID, 1);
    menus->AddMenuItem(0x198C04, PMString("Main:&File"), 1426.0, 0, 0);
    auto* parser = static_cast<IShortcutUtils*>(UtilsBoss::QueryUtils(IShortcutUtils::kDefaultIID));
    VirtualKey key;
    int16_t modifiers = 0;
    bool16 named = kTrue;
    // The parser fills key and modifiers, and these go straight into AddShortcut. The ledger shows
    // the shortcut by its text, "Alt+Shift+E", in both calls.
    parser->ParseShortcutString(PMString("Alt+Shift+E"), &key, &modifiers, &named);
    auto* shortcuts =
        static_cast<IShortcutManager*>(actions->QueryInterface(IShortcutManager::kDefaultIID));
    shortcuts->AddShortcut(0x198C04, PMString("DefaultContext"), key, modifiers);
    auto* documents = static_cast<IDocumentUtils*>(UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID));
    IDocument* front = documents->QueryFrontDocument();
    IActiveContext* context = session->QueryActiveContext();
    auto* units = static_cast<IMeasurementPrefs*>(QueryPreferences(IMeasurementPrefs::kDefaultIID, context));
    ClassID unit = 0;
    units->GetMeasurementUnit(&unit);
    auto* modal = static_cast<IModalStateUtils*>(UtilsBoss::QueryUtils(IModalStateUtils::kDefaultIID));
    // SaveModalState's token is recorded as "+modal state" and RestoreModalState's as "-modal
    // state". The ledger can then pair them, and the kept modal state count ends at 0.
    const int32_t token = modal->SaveModalState();
    modal->RestoreModalState(token);
    // Releasing in reverse order of acquisition fixes the order of the final Release rows. Each
    // one returns 0, so every object here held just one reference.
    for (const IPMUnknown* held : std::initializer_list<const IPMUnknown*>{
             modal, units, context, front, documents, shortcuts, parser, menus, actions,
             application})
        held->Release();

    EXPECT_EQ(knownBefore, kFalse);
    EXPECT_EQ(unit, 4613u);
    // Free functions have op -1. The session row takes no reference, so the session is never
    // released. QueryPreferences records the context by its ledger name. The document's interface
    // is 20007 in its query and in its Release.
    const Expected expected[] = {
        {"GetExecutionContextSession", 20001, -1, "GetExecutionContextSession", "", "session#1", ""},
        {"session#1", 20001, 6, "QueryApplication", "", "application#1", "+20002"},
        {"application#1", 20002, 14, "QueryActionManager", "", "actionManager#1", "+20004"},
        {"actionManager#1", 20004, 0, "QueryInterface", "53764", "menuManager#1", "+53764"},
        {"actionManager#1", 20004, 8, "IsValidAction", "0x198C04", "kFalse", ""},
        {"actionManager#1", 20004, 3, "AddAction",
         "0x198C00, 0x198C04, \"\", \"KBSCE File menu\", 0, 1, 0, 1", "kSuccess", ""},
        {"menuManager#1", 53764, 3, "AddMenuItem", "0x198C04, \"Main:&File\", 1426, 0, 0",
         "kSuccess", ""},
        {"UtilsBoss::QueryUtils", 90379, -1, "UtilsBoss::QueryUtils", "90379", "shortcutUtils#1",
         "+90379"},
        {"shortcutUtils#1", 90379, 5, "ParseShortcutString", "\"Alt+Shift+E\"",
         "kSuccess \"Alt+Shift+E\"", ""},
        {"actionManager#1", 20004, 0, "QueryInterface", "53763", "shortcutManager#1", "+53763"},
        {"shortcutManager#1", 53763, 3, "AddShortcut",
         "0x198C04, \"DefaultContext\", \"Alt+Shift+E\"", "kSuccess", ""},
        {"UtilsBoss::QueryUtils", 118846, -1, "UtilsBoss::QueryUtils", "118846", "documentUtils#1",
         "+118846"},
        {"documentUtils#1", 118846, 4, "QueryFrontDocument", "", "document#1", "+20007"},
        {"session#1", 20001, 3, "QueryActiveContext", "", "activeContext#1", "+20003"},
        {"QueryPreferences", 4610, -1, "QueryPreferences", "4610, activeContext#1",
         "measurementPrefs#1", "+4610"},
        {"measurementPrefs#1", 4610, 5, "GetMeasurementUnit", "", "kSuccess, 4613", ""},
        {"UtilsBoss::QueryUtils", 1665, -1, "UtilsBoss::QueryUtils", "1665", "modalStateUtils#1",
         "+1665"},
        {"modalStateUtils#1", 1665, 7, "SaveModalState", "", "1", "+modal state"},
        {"modalStateUtils#1", 1665, 8, "RestoreModalState", "1", "kSuccess", "-modal state"},
        {"modalStateUtils#1", 1665, 2, "Release", "", "0", "-1665"},
        {"measurementPrefs#1", 4610, 2, "Release", "", "0", "-4610"},
        {"activeContext#1", 20003, 2, "Release", "", "0", "-20003"},
        {"document#1", 20007, 2, "Release", "", "0", "-20007"},
        {"documentUtils#1", 118846, 2, "Release", "", "0", "-118846"},
        {"shortcutManager#1", 53763, 2, "Release", "", "0", "-53763"},
        {"shortcutUtils#1", 90379, 2, "Release", "", "0", "-90379"},
        {"menuManager#1", 53764, 2, "Release", "", "0", "-53764"},
        {"actionManager#1", 20004, 2, "Release", "", "0", "-20004"},
        {"application#1", 20002, 2, "Release", "", "0", "-20002"},
    };
    const auto records = Ledger::Get().GetRecords();
    // The counts must match exactly, so any extra or missing call fails here before the rows are
    // compared.
    ASSERT_EQ(records.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        // Sequence numbers start at 1 after Clear and rise by one per record.
        EXPECT_EQ(records[i].sequence, i + 1);
        EXPECT_EQ(records[i].object, expected[i].object);
        EXPECT_EQ(records[i].interfaceID, expected[i].interfaceID);
        EXPECT_EQ(records[i].op, expected[i].op);
        EXPECT_EQ(records[i].call, expected[i].call);
        EXPECT_EQ(records[i].arguments, expected[i].arguments);
        EXPECT_EQ(records[i].result, expected[i].result);
        EXPECT_EQ(ReferenceText(records[i]), expected[i].reference);
    }
    // On failure the summary prints which interfaces are outstanding.
    EXPECT_TRUE(Ledger::Get().IsBalanced()) << Ledger::Get().GetSummary();
    EXPECT_EQ(HostSdk::HostState::Get().GetKeptModalStateCount(), 0u);
}

TEST_F(HostSdkTest, LedgerTextHasOneTabSeparatedLineARecordAndTheSummaryAfterIt)
{
    IApplication* application = GetExecutionContextSession()->QueryApplication();
    application->AddRef();
    application->Release();
    // Tabs and line ends inside a field are written as \t and \n, so each record stays on one line
    // of the file.
    Ledger::Get().Note("a test", "text with\ta tab and\na line end");
    // The file is read back in binary mode so the comparison sees the exact bytes written, line
    // ends included.
    const std::string path = TestSandboxRoot() + "/ledger-text.txt";
    ASSERT_TRUE(Ledger::Get().WriteFile(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string text;
    char chunk[512];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, count);
    std::fclose(file);
    // The file is removed so that nothing is left in the sandbox.
    std::remove(path.c_str());

    // AddRef and Release record the count they return: 2, then 1. Fields without a value show '-'.
    // The summary follows after a blank line. The reference from QueryApplication is never
    // released, so 20002 is outstanding and the ledger is not balanced.
    EXPECT_EQ(text,
              "sequence\tobject\tinterface\top\tcall\targuments\tresult\treference\n"
              "1\tGetExecutionContextSession\t20001\t-\tGetExecutionContextSession\t\tsession#1\t\n"
              "2\tsession#1\t20001\t6\tQueryApplication\t\tapplication#1\t+20002\n"
              "3\tapplication#1\t20002\t1\tAddRef\t\t2\t+20002\n"
              "4\tapplication#1\t20002\t2\tRelease\t\t1\t-20002\n"
              "5\ta test\t-\t-\tnote\ttext with\\ta tab and\\na line end\t\t\n"
              "\n"
              "references 20002 (IApplication): taken 2, released 1, outstanding 1\n"
              "balanced: no\n");
}

TEST_F(HostSdkTest, WritingTheLedgerIntoAMissingFolderFails)
{
    // WriteFile does not create folders. A path into a folder that does not exist makes it return
    // false.
    EXPECT_FALSE(Ledger::Get().WriteFile(TestSandboxRoot() + "/no such folder/ledger.txt"));
}
