// The balance of references: plug-in objects over the host's bosses that
// give back what they took, forget a Release, or give back once too often.
#include "ActionStateList.h"
#include "Boss.h"
#include "CActionComponent.h"
#include "HostSdkFixture.h"
#include "IDocumentUtils.h"
#include "IModalStateUtils.h"
#include "InterfaceFactory.h"
#include "UtilsBoss.h"

using HostSdk::Boss;
using HostSdk::Ledger;

namespace {

// This enum says how the test component treats the reference it takes on the document utilities.
enum class Manners { kTidy, kForgetsRelease, kReleasesTwice };
// This global is read by RefreshActionStates during each refresh. SetUp resets it, so the choice
// made in one test does not leak into the next.
Manners gManners = Manners::kTidy;
// This counts destructor runs, so tests can check that destroying the boss deleted the component
// exactly once.
int gDestroyed = 0;

// Asks for the document utilities when refreshed, as a plug-in does.
class TestComponent : public CActionComponent {
public:
    explicit TestComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    ~TestComponent() override { ++gDestroyed; }

    // The three manners release the utilities zero, one or two times. The ledger counts these
    // under the key "118846".
    void RefreshActionStates(ActionStateList&) override
    {
        IPMUnknown* utils = UtilsBoss::QueryUtils(IDocumentUtils::kDefaultIID);
        if (gManners != Manners::kForgetsRelease)
            utils->Release();
        if (gManners == Manners::kReleasesTwice)
            utils->Release();
        // Its own interface through the boss, given back.
        IPMUnknown* self = QueryInterface(IActionComponent::kDefaultIID);
        // This query and release goes through the boss and is counted under "20010". In every
        // manner, taken and released for that key stay equal.
        self->Release();
    }
};

// The factory function given to InterfaceFactory. It is called with the boss that will own the new
// component.
IPMUnknown* MakeTestComponent(IPMUnknown* boss)
{
    return new TestComponent(boss);
}

class BalanceTest : public HostSdkTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, then the globals are reset before each test.
        HostSdkTest::SetUp();
        gManners = Manners::kTidy;
        gDestroyed = 0;
    }

    // Registers a factory, makes the component, refreshes it once, ends it.
    void RefreshOnce()
    {
        // The class id 0x7E0100 is tied to the test factory. Boss::Create can only build it after
        // RegisterListed has made the factory known.
        InterfaceFactory factory(0x7E0100, IActionComponent::kDefaultIID, MakeTestComponent);
        HostSdk::FactoryList::Get().RegisterListed();
        Boss* boss = Boss::Create(0x7E0100);
        ASSERT_NE(boss, nullptr);
        ActionStateList list;
        // The cast assumes the boss's implementation is the IActionComponent the factory made.
        static_cast<IActionComponent*>(boss->GetImplementation())->RefreshActionStates(list);
        boss->Destroy();
        // The list is cleared before the local factory goes out of scope at the end of the method.
        HostSdk::FactoryList::Get().UnregisterAll();
    }

    // This does a linear search by key. It returns null when the ledger has no count under that
    // key, which is why callers assert on it before dereferencing.
    static const Ledger::Count* Find(const std::vector<Ledger::Count>& counts, const char* key)
    {
        for (const Ledger::Count& count : counts)
            if (count.key == key)
                return &count;
        return nullptr;
    }
};

}  // namespace

TEST_F(BalanceTest, ATidyObjectLeavesTheLedgerBalanced)
{
    RefreshOnce();
    // On failure, the ledger summary is printed to show which key is off.
    EXPECT_TRUE(Ledger::Get().IsBalanced()) << Ledger::Get().GetSummary();
    EXPECT_EQ(gDestroyed, 1);
    const auto counts = Ledger::Get().GetCounts();
    ASSERT_NE(Find(counts, "118846"), nullptr);
    // This checks for one utilities reference taken and one given back.
    EXPECT_EQ(Find(counts, "118846")->taken, 1u);
    ASSERT_NE(Find(counts, "20010"), nullptr);
    EXPECT_EQ(Find(counts, "20010")->released, 1u);
}

TEST_F(BalanceTest, AForgottenReleaseIsReportedByItsInterface)
{
    gManners = Manners::kForgetsRelease;
    RefreshOnce();
    EXPECT_FALSE(Ledger::Get().IsBalanced());
    const auto counts = Ledger::Get().GetCounts();
    const Ledger::Count* utils = Find(counts, "118846");
    ASSERT_NE(utils, nullptr);
    // Outstanding is taken minus released, here 1 - 0 = 1.
    EXPECT_EQ(utils->Outstanding(), 1);
    EXPECT_EQ(Find(counts, "20010")->Outstanding(), 0);
    const std::string summary = Ledger::Get().GetSummary();
    // The expected summary line gives key, interface name, taken, released and outstanding, ending
    // with a newline.
    EXPECT_NE(summary.find("references 118846 (IDocumentUtils): taken 1, released 0, outstanding 1\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("references 20010 (IActionComponent): taken 1, released 1, outstanding 0\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("balanced: no"), std::string::npos);
}

TEST_F(BalanceTest, AReleaseTooManyIsRecordedAndUnbalancesTheLedger)
{
    gManners = Manners::kReleasesTwice;
    RefreshOnce();
    EXPECT_FALSE(Ledger::Get().IsBalanced());
    // Two releases against one take give 1 - 2 = -1.
    EXPECT_EQ(Find(Ledger::Get().GetCounts(), "118846")->Outstanding(), -1);
    bool overRecorded = false;
    for (const auto& record : Ledger::Get().GetRecords())
        overRecorded = overRecorded || (record.object == "documentUtils#1" && record.op == 2 &&
                                        record.result == "over-released");
    EXPECT_TRUE(overRecorded);
}

TEST_F(BalanceTest, AReferenceTheHostEndsWithIsCountedOutstanding)
{
    InterfaceFactory factory(0x7E0101, IActionComponent::kDefaultIID, MakeTestComponent);
    HostSdk::FactoryList::Get().RegisterListed();
    Boss* boss = Boss::Create(0x7E0101);
    ASSERT_NE(boss, nullptr);
    // The plug-in keeps a reference to itself that it never gives back.
    boss->GetImplementation()->AddRef();
    EXPECT_EQ(boss->GetReferenceCount(), 1u);
    // Destroy still deletes the component, as gDestroyed shows, while the ledger keeps the
    // reference as outstanding under "20010".
    boss->Destroy();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(Find(Ledger::Get().GetCounts(), "20010")->Outstanding(), 1);
    EXPECT_FALSE(Ledger::Get().IsBalanced());
    HostSdk::FactoryList::Get().UnregisterAll();
}

TEST_F(BalanceTest, ModalStatesKeptAndNotGivenBackUnbalanceTheLedger)
{
    auto* utils = static_cast<IModalStateUtils*>(UtilsBoss::QueryUtils(IModalStateUtils::kDefaultIID));
    // Each save returns a token. The test expects tokens that are nonzero and differ from one
    // another.
    const int32_t first = utils->SaveModalState();
    const int32_t second = utils->SaveModalState();
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(utils->RestoreModalState(first), kSuccess);
    // A token that has been restored is spent, and so is 0, which no save returns here. Both give
    // kFailure.
    EXPECT_EQ(utils->RestoreModalState(first), kFailure);  // given back already
    EXPECT_EQ(utils->RestoreModalState(0), kFailure);
    utils->Release();
    // The second token is never restored, so one modal state stays kept. The ledger shows taken 2,
    // released 1.
    EXPECT_EQ(HostSdk::HostState::Get().GetKeptModalStateCount(), 1u);
    EXPECT_FALSE(Ledger::Get().IsBalanced());
    EXPECT_NE(Ledger::Get().GetSummary().find(
                  "references modal state: taken 2, released 1, outstanding 1"),
              std::string::npos)
        << Ledger::Get().GetSummary();
}
