#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "GQUINativeWindow.h"
#include "KitTestSupport.h"

namespace {

// A widget that keeps the native messages Qt hands it.
class MessageWidget : public QWidget {
public:
    QByteArray eventType;
    MSG last = {};
    int messages = 0;
    bool handle = false;

protected:
    bool nativeEvent(const QByteArray& type, void* message, long* result) override
    {
        eventType = type;
        last = *static_cast<MSG*>(message);
        ++messages;
        if (handle)
            *result = 1234;
        return handle;
    }
};

TEST(GQUINativeWindow, AWidgetIsRecordedOnceAsAWindowOfThisThread)
{
    EXPECT_EQ(GQUINativeWindow::GetHandle(nullptr), nullptr);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export \u00e9"));
    dialog.setGeometry(30, 40, 200, 100);
    QWidget plain;

    HWND handle = GQUINativeWindow::GetHandle(&dialog);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_WState_Created));
    EXPECT_EQ(GQUINativeWindow::GetHandle(&dialog), handle);
    HWND other = GQUINativeWindow::GetHandle(&plain);
    EXPECT_NE(other, handle);
    // Qt's own window ids are numbers of Qt's, never the handles.
    EXPECT_NE(reinterpret_cast<HWND>(dialog.winId()), handle);
    EXPECT_NE(reinterpret_cast<HWND>(plain.winId()), other);

    EXPECT_TRUE(IsWindow(handle));
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(handle, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    const StandIn::WindowRecord record = KitTest::RecordOf(handle);
    EXPECT_EQ(record.className, u"QDialog");
    EXPECT_EQ(record.windowName, u"Export \u00e9");
    EXPECT_EQ(record.parent, nullptr);
    EXPECT_EQ(record.style & WS_CHILD, 0u);
    EXPECT_EQ(KitTest::TopLevelWindows(), (std::vector<HWND>{handle, other}));
}

TEST(GQUINativeWindow, TheRecordGoesWithTheWidget)
{
    auto widget = std::make_unique<QWidget>();
    HWND handle = GQUINativeWindow::GetHandle(widget.get());
    ASSERT_TRUE(IsWindow(handle));
    widget.reset();
    EXPECT_FALSE(IsWindow(handle));
    // A new widget, perhaps at the same address, gets a record of its own.
    QWidget next;
    HWND nextHandle = GQUINativeWindow::GetHandle(&next);
    EXPECT_NE(nextHandle, handle);
    EXPECT_TRUE(IsWindow(nextHandle));
}

TEST(GQUINativeWindow, MessagesReachTheWidgetsNativeEventAsQtOnWindowsDeliversThem)
{
    MessageWidget widget;
    HWND handle = GQUINativeWindow::GetHandle(&widget);
    EXPECT_EQ(SendMessageW(handle, WM_SETFOCUS, 5, -6), 0);
    EXPECT_EQ(widget.messages, 1);
    EXPECT_EQ(widget.eventType, QByteArray("windows_generic_MSG"));
    EXPECT_EQ(widget.last.hwnd, handle);
    EXPECT_EQ(widget.last.message, UINT(WM_SETFOCUS));
    EXPECT_EQ(widget.last.wParam, WPARAM(5));
    EXPECT_EQ(widget.last.lParam, LPARAM(-6));
    // A handled message answers the widget's result.
    widget.handle = true;
    EXPECT_EQ(SendMessageW(handle, WM_KILLFOCUS, 0, 0), 1234);
    EXPECT_EQ(widget.messages, 2);
}

TEST(GQUINativeWindow, ANativeChildWidgetIsAChildOfItsWindowsRecord)
{
    QWidget window;
    window.setGeometry(10, 20, 300, 200);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(7, 9, 0, 0);
    auto* label = new QLabel(QStringLiteral("native"), &window);
    layout->addWidget(label);
    window.show();
    HWND child = GQUINativeWindow::GetHandle(label);
    HWND parent = GQUINativeWindow::GetHandle(&window);
    const StandIn::WindowRecord record = KitTest::RecordOf(child);
    EXPECT_EQ(record.parent, parent);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_NE(record.style & WS_CHILD, 0u);
    EXPECT_EQ(record.rect.left, label->x());
    EXPECT_EQ(record.rect.top, label->y());
    EXPECT_EQ(KitTest::TopLevelWindows(), std::vector<HWND>{parent});
}

}  // namespace
