// The pane holder's exchange of panes, the process's memory of tab indices,
// and the native size attribute the kit gives widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>

#include "GBuffer.h"
#include "GQUIPaneHolder.h"
#include "GQUISetNativeWidgetSize.h"
#include "GQUITabbedPaneManager.h"
#include "KitRunTest.h"

namespace {

// Each test gets an unparented holder sized 200 by 100 and shown on screen. Its layout must be a
// QVBoxLayout, because Shown reads item 0 of it.
class PaneHolderTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        mHolder = std::make_unique<GQUIPaneHolder>(nullptr);
        mLayout = qobject_cast<QVBoxLayout*>(mHolder->layout());
        ASSERT_NE(mLayout, nullptr);
        mHolder->resize(200, 100);
        mHolder->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mHolder.get()));
    }
    void TearDown() override
    {
        mHolder.reset();
        KitTest::RunningKitTest::TearDown();
    }

    // Returns the widget in the layout's first item, or null if the layout is empty. The tests
    // assert that the holder keeps exactly one item.
    QWidget* Shown() const { return mLayout->count() ? mLayout->itemAt(0)->widget() : nullptr; }

    std::unique_ptr<GQUIPaneHolder> mHolder;
    QVBoxLayout* mLayout = nullptr;
};

TEST_F(PaneHolderTest, StartsWithAnEmptyPaneOfItsOwn)
{
    ASSERT_EQ(mLayout->count(), 1);
    QWidget* first = Shown();
    ASSERT_NE(first, nullptr);
    // The holder makes its initial pane itself and parents it, before any SetPane call.
    EXPECT_EQ(first->parentWidget(), mHolder.get());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(mLayout->contentsMargins(), QMargins());
}

TEST_F(PaneHolderTest, AnExchangedPaneStaysAliveAndHiddenUnlessDeleted)
{
    QPointer<QWidget> first = Shown();
    QPointer<QLabel> second = new QLabel(QStringLiteral("Marks"));
    // With false, the previous pane is hidden and kept as a child of the holder, not deleted.
    mHolder->SetPane(second, false);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(first->parentWidget(), mHolder.get());
    ASSERT_EQ(mLayout->count(), 1);
    EXPECT_EQ(Shown(), second.data());
    EXPECT_EQ(second->parentWidget(), mHolder.get());
    // Laid out over the whole holder.
    QTest::qWait(0);
    // The exchange does not show the new pane, because reparenting a widget hides it. The test
    // shows it itself, then waits so the layout can place it.
    second->show();
    QTest::qWait(0);
    EXPECT_EQ(second->geometry(), mHolder->rect());

    QPointer<QLabel> third = new QLabel(QStringLiteral("Bleed"));
    // With true, the displaced pane (second) is deleted. The first pane, displaced earlier with
    // false, still lives.
    mHolder->SetPane(third, true);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(Shown(), third.data());
}

TEST_F(PaneHolderTest, TheCurrentPaneAgainChangesNothing)
{
    QPointer<QLabel> pane = new QLabel(QStringLiteral("Output"));
    mHolder->SetPane(pane, true);
    pane->show();
    // Passing the pane already shown, even with deletion requested, neither deletes it, hides it,
    // nor adds a layout item.
    mHolder->SetPane(pane, true);
    ASSERT_FALSE(pane.isNull());
    EXPECT_TRUE(pane->isVisible());
    ASSERT_EQ(mLayout->count(), 1);
    EXPECT_EQ(Shown(), pane.data());
}

TEST_F(PaneHolderTest, APaneHiddenEarlierIsNotShownByTheExchange)
{
    auto* hidden = new QLabel(QStringLiteral("Hidden"), mHolder.get());
    hidden->hide();
    // The pane was hidden before the exchange, and SetPane leaves its visibility as it was.
    mHolder->SetPane(hidden, true);
    QTest::qWait(0);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(Shown(), hidden);
}

using TabbedPaneManagerTest = KitTest::RunningKitTest;

TEST_F(TabbedPaneManagerTest, KeepsTheLastIndexStoredForEachName)
{
    // GetInstance returns one shared manager for the whole process. The first null check therefore
    // holds only while no earlier test in the same run has stored "ExportOptions".
    GQUITabbedPaneManager& manager = GQUITabbedPaneManager::GetInstance();
    EXPECT_EQ(&manager, &GQUITabbedPaneManager::GetInstance());
    EXPECT_EQ(manager.GetTabIndex(GBuffer("ExportOptions")), nullptr);
    manager.SetTabIndex(GBuffer("ExportOptions"), 2);
    // A second store under the same name overwrites the first, so 5 is read back and not 2.
    manager.SetTabIndex(GBuffer("ExportOptions"), 5);
    manager.SetTabIndex(GBuffer("Preferences"), 1);
    ASSERT_NE(manager.GetTabIndex(GBuffer("ExportOptions")), nullptr);
    EXPECT_EQ(*manager.GetTabIndex(GBuffer("ExportOptions")), 5);
    EXPECT_EQ(*manager.GetTabIndex(GBuffer("Preferences")), 1);
    // Names are compared case-sensitively: "exportoptions" finds nothing.
    EXPECT_EQ(manager.GetTabIndex(GBuffer("exportoptions")), nullptr);
}

TEST_F(TabbedPaneManagerTest, ManyNamesAreAllKept)
{
    GQUITabbedPaneManager& manager = GQUITabbedPaneManager::GetInstance();
    // Stores 300 distinct names, with indices cycling 0 to 6. For example, "Pane10" stores 10 % 7
    // = 3.
    for (int i = 0; i < 300; ++i)
        manager.SetTabIndex(GBuffer(("Pane" + std::to_string(i)).c_str()), i % 7);
    for (int i = 0; i < 300; ++i) {
        const int* index = manager.GetTabIndex(GBuffer(("Pane" + std::to_string(i)).c_str()));
        ASSERT_NE(index, nullptr) << i;
        EXPECT_EQ(*index, i % 7) << i;
    }
}

// One case for the native size test: how to make the widget, an optional preset size attribute,
// and the single size attribute expected afterwards.
struct NativeSizeCase {
    const char* name;
    std::function<QWidget*()> make;
    // Qt::WA_WState_Created is never a size attribute, so it serves as the "no preset" marker.
    Qt::WidgetAttribute already;  // Qt::WA_WState_Created for none
    Qt::WidgetAttribute expected;
};

// gtest prints a failing parameter by its case name, not by its raw bytes.
void PrintTo(const NativeSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class NativeSizeTest : public KitTest::RunningKitTest,
                       public ::testing::WithParamInterface<NativeSizeCase> {};

TEST_P(NativeSizeTest, GivesTheSizeOnlyToWidgetsWithoutOne)
{
    const NativeSizeCase& c = GetParam();
    std::unique_ptr<QWidget> widget(c.make());
    // The preset is applied only for real size attributes, before GQUISetNativeWidgetSize runs.
    const bool preset = c.already != Qt::WA_WState_Created;
    if (preset)
        widget->setAttribute(c.already);
    GQUISetNativeWidgetSize(widget.get());
    const Qt::WidgetAttribute sizes[] = {Qt::WA_MacMiniSize, Qt::WA_MacSmallSize,
                                         Qt::WA_MacNormalSize, Qt::WA_MacVariableSize};
    for (Qt::WidgetAttribute size : sizes)
        EXPECT_EQ(widget->testAttribute(size), size == c.expected) << "attribute " << int(size);
}

// Tab widgets, tab bars and menus get the normal size, while push buttons and plain widgets get
// the small size. A size set beforehand is kept, even small on a menu. The last lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeSizeTest,
    ::testing::Values(
        NativeSizeCase{"TabWidget", [] { return new QTabWidget; }, Qt::WA_WState_Created,
                       Qt::WA_MacNormalSize},
        NativeSizeCase{"TabBar", [] { return new QTabBar; }, Qt::WA_WState_Created,
                       Qt::WA_MacNormalSize},
        NativeSizeCase{"Menu", [] { return new QMenu; }, Qt::WA_WState_Created,
                       Qt::WA_MacNormalSize},
        NativeSizeCase{"PushButton", [] { return new QPushButton; }, Qt::WA_WState_Created,
                       Qt::WA_MacSmallSize},
        NativeSizeCase{"PlainWidget", [] { return new QWidget; }, Qt::WA_WState_Created,
                       Qt::WA_MacSmallSize},
        NativeSizeCase{"MiniKept", [] { return new QPushButton; }, Qt::WA_MacMiniSize,
                       Qt::WA_MacMiniSize},
        NativeSizeCase{"VariableKept", [] { return new QTabBar; }, Qt::WA_MacVariableSize,
                       Qt::WA_MacVariableSize},
        NativeSizeCase{"SmallKeptOnMenu", [] { return new QMenu; }, Qt::WA_MacSmallSize,
                       Qt::WA_MacSmallSize}),
    [](const ::testing::TestParamInfo<NativeSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
