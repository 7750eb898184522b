#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUIWinWidget.h"
#include "KitTestSupport.h"
#include "../../PlatformServices/Tests/PathTestSupport.h"
#include "PWin32FileSystemImp.h"

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;
using KitTest::MakeHostWindow;
using KitTest::RecordOf;
using KitTest::TopLevelWindows;

HWND gHost = nullptr;
int gProviderCalls = 0;

HWND ProvideHost()
{
    ++gProviderCalls;
    return gHost;
}

HWND ProvideNothing()
{
    ++gProviderCalls;
    return nullptr;
}

GQUIWinWidget* Wrapper()
{
    return static_cast<GQUIWinWidget*>(GQUILayer::GetHostParentWidget());
}

// What the hooks received, in order.
struct Call {
    int hook;
    HWND window;
    int code;
    bool isWindow;
    bool operator==(const Call& other) const
    {
        return hook == other.hook && window == other.window && code == other.code &&
               isWindow == other.isWindow;
    }
};
std::vector<Call> gCalls;

template <int N>
void Hook(HWND window)
{
    gCalls.push_back({N, window, -1, IsWindow(window) != FALSE});
}

void EventHook(HWND window, int code)
{
    gCalls.push_back({5, window, code, IsWindow(window) != FALSE});
}

TEST(GQUILayer, HooksAreCalledWithTheirArgumentsOnlyWhileSet)
{
    HWND window = MakeHostWindow();
    const struct {
        int hook;
        void (*set)(bool);
        void (*call)(HWND);
    } hooks[] = {
        {1, [](bool on) { GQUILayer::SetModalBeginHook(on ? Hook<1> : nullptr); },
         GQUILayer::CallModalBeginHook},
        {2, [](bool on) { GQUILayer::SetModalEndHook(on ? Hook<2> : nullptr); },
         GQUILayer::CallModalEndHook},
        {3, [](bool on) { GQUILayer::SetNonModalShowHook(on ? Hook<3> : nullptr); },
         GQUILayer::CallNonModalShowHook},
        {4, [](bool on) { GQUILayer::SetNonModalHideHook(on ? Hook<4> : nullptr); },
         GQUILayer::CallNonModalHideHook},
        {5, [](bool on) { GQUILayer::SetWindowEventHook(on ? EventHook : nullptr); },
         [](HWND w) { GQUILayer::CallWindowEventHook(w, GQUILayer::cWindowHidden); }},
    };
    for (const auto& h : hooks) {
        gCalls.clear();
        h.call(window);  // none set yet
        h.set(true);
        h.call(window);
        h.call(nullptr);
        h.set(false);
        h.call(window);
        const int code = h.hook == 5 ? 3 : -1;
        EXPECT_EQ(gCalls, (std::vector<Call>{{h.hook, window, code, true},
                                             {h.hook, nullptr, code, false}}))
            << h.hook;
    }
    // Each hook is its own.
    gCalls.clear();
    GQUILayer::SetModalBeginHook(Hook<1>);
    GQUILayer::CallModalEndHook(window);
    GQUILayer::CallNonModalShowHook(window);
    GQUILayer::CallWindowEventHook(window, 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(GQUILayer::cWindowActivated, 0);
    EXPECT_EQ(GQUILayer::cWindowFocusLost, 1);
    EXPECT_EQ(GQUILayer::cWindowShown, 2);
    EXPECT_EQ(GQUILayer::cWindowHidden, 3);
}

TEST(GQUILayer, AHookReceivesTheRecordedHandleOfAKitWindow)
{
    gHost = MakeHostWindow();
    GQUILayer::SetHostWindowProvider(ProvideHost);
    GQUILayer::SetModalBeginHook(Hook<1>);
    auto* dialog = new QDialog(GQUILayer::GetHostParentWidget());
    gCalls.clear();
    HWND handle = GQUINativeWindow::GetHandle(dialog);
    GQUILayer::CallModalBeginHook(handle);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].window, handle);
    EXPECT_TRUE(gCalls[0].isWindow);
    EXPECT_EQ(GetWindowThreadProcessId(handle, nullptr), GetCurrentThreadId());
    GQUILayer::SetHostWindowProvider(nullptr);
}

TEST(GQUILayer, TheProviderIsCalledAtOnceAndEveryCallBuildsANewWrapper)
{
    gHost = MakeHostWindow();
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(GQUILayer::GetHostWindow(), nullptr);

    gProviderCalls = 0;
    GQUILayer::SetHostWindowProvider(ProvideHost);
    EXPECT_EQ(gProviderCalls, 1);
    QPointer<QWidget> first = GQUILayer::GetHostParentWidget();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(Wrapper()->GetNativeParent(), gHost);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(first->isWindow());

    GQUILayer::SetHostWindowProvider(ProvideHost);
    EXPECT_EQ(gProviderCalls, 2);
    EXPECT_TRUE(first.isNull());
    QPointer<QWidget> second = GQUILayer::GetHostParentWidget();
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(Wrapper()->GetNativeParent(), gHost);

    EXPECT_EQ(GQUILayer::GetHostWindow(), gHost);
    EXPECT_EQ(gProviderCalls, 3);

    GQUILayer::SetHostWindowProvider(nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(GQUILayer::GetHostWindow(), nullptr);
    EXPECT_EQ(gProviderCalls, 3);
}

TEST(GQUILayer, TheWrapperIsAChildOfTheHostWindowThatEnumerationNoLongerLists)
{
    gHost = MakeHostWindow();
    GQUILayer::SetHostWindowProvider(ProvideHost);
    HWND wrapper = GQUINativeWindow::GetHandle(GQUILayer::GetHostParentWidget());
    const StandIn::WindowRecord record = RecordOf(wrapper);
    EXPECT_EQ(record.style, DWORD(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(record.parent, gHost);
    EXPECT_EQ(record.threadId, GetCurrentThreadId());
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{gHost});
    // The host keeps being the first top-level window of the process.
    auto* dialog = new QDialog(GQUILayer::GetHostParentWidget());
    HWND dialogHandle = GQUINativeWindow::GetHandle(dialog);
    EXPECT_EQ(TopLevelWindows(), (std::vector<HWND>{gHost, dialogHandle}));
    // The wrapper takes its child windows along.
    GQUILayer::SetHostWindowProvider(nullptr);
    EXPECT_FALSE(IsWindow(wrapper));
    EXPECT_FALSE(IsWindow(dialogHandle));
    EXPECT_TRUE(IsWindow(gHost));
}

TEST(GQUILayer, ANullHostWindowGivesAWrapperThatIsNotEmbedded)
{
    gProviderCalls = 0;
    GQUILayer::SetHostWindowProvider(ProvideNothing);
    EXPECT_EQ(gProviderCalls, 1);
    ASSERT_NE(Wrapper(), nullptr);
    EXPECT_EQ(Wrapper()->GetNativeParent(), nullptr);
    EXPECT_FALSE(Wrapper()->testAttribute(Qt::WA_WState_Created));
    auto* dialog = new QDialog(GQUILayer::GetHostParentWidget());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->hide();
    EXPECT_EQ(GQUILayer::GetHostWindow(), nullptr);
    GQUILayer::SetHostWindowProvider(nullptr);
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
}

// A delete-on-close child deletes the wrapper: the layer then answers null
// and never deletes it again.
TEST(GQUILayer, AWrapperThatDeletedItselfIsNoLongerTheLayers)
{
    gHost = MakeHostWindow();
    GQUILayer::SetHostWindowProvider(ProvideHost);
    QPointer<QWidget> wrapper = GQUILayer::GetHostParentWidget();
    HWND wrapperHandle = GQUINativeWindow::GetHandle(wrapper);
    QPointer<QDialog> dialog = new QDialog(wrapper);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_FALSE(IsWindowEnabled(gHost));
    dialog->close();
    EXPECT_TRUE(IsWindowEnabled(gHost));
    EXPECT_EQ(GetActiveWindow(), gHost);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wrapper.isNull());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(IsWindow(wrapperHandle));
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(GQUILayer::GetHostWindow(), gHost);
    // A new provider, or none, deletes nothing twice.
    GQUILayer::SetHostWindowProvider(ProvideHost);
    EXPECT_NE(GQUILayer::GetHostParentWidget(), nullptr);
    GQUILayer::SetHostWindowProvider(nullptr);
    EXPECT_EQ(GQUILayer::GetHostParentWidget(), nullptr);
}

// Paths need the framework's encodings.
using GQUILayerGeometryTest = PathTest;

TEST_F(GQUILayerGeometryTest, IsTheStoredPathElseInFolder36)
{
    GFileSystem::RemoveSpecialPath(36);
    GPathName path;
    EXPECT_EQ(ThrownId([&] { GQUILayer::GetGeometrySettingsFile(path); }), 40010);

    GFileSystem::AddSpecialPath(36, Path(u"C:/Prefs/Zendrix_CS5_InDesign"));
    GQUILayer::GetGeometrySettingsFile(path);
    EXPECT_EQ(Portable(path), u"C:/Prefs/Zendrix_CS5_InDesign/UIGeometrySettings.ini");

    GQUILayer::SetGeometrySettingsFile(Path(u"C:/Elsewhere/Geometry.ini"));
    GQUILayer::GetGeometrySettingsFile(path);
    EXPECT_EQ(Portable(path), u"C:/Elsewhere/Geometry.ini");
    GFileSystem::RemoveSpecialPath(36);
    GQUILayer::GetGeometrySettingsFile(path);
    EXPECT_EQ(Portable(path), u"C:/Elsewhere/Geometry.ini");

    // An empty stored path falls back to folder 36 again.
    GFileSystem::AddSpecialPath(36, Path(u"C:/Prefs"));
    GQUILayer::SetGeometrySettingsFile(GPathName());
    GQUILayer::GetGeometrySettingsFile(path);
    EXPECT_EQ(Portable(path), u"C:/Prefs/UIGeometrySettings.ini");
}

TEST(GQUILayer, ToolWindowsAreEnabledUntilSwitchedOff)
{
    EXPECT_TRUE(GQUILayer::AreToolWindowsEnabled());
    GQUILayer::SetToolWindowsEnabled(false);
    EXPECT_FALSE(GQUILayer::AreToolWindowsEnabled());
    GQUILayer::SetToolWindowsEnabled(true);
    EXPECT_TRUE(GQUILayer::AreToolWindowsEnabled());
}

}  // namespace
