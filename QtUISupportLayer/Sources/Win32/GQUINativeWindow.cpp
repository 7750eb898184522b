#include "GQUINativeWindow.h"

#include <QWidget>

#if defined(_WIN32)

HWND GQUINativeWindow::GetHandle(QWidget* widget)
{
    return widget ? reinterpret_cast<HWND>(widget->winId()) : nullptr;
}

#else

#include <QByteArray>
#include <QHash>
#include <QString>

#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GString.h"
#include "StandInWindows.h"

namespace {

// Records by widget and widgets by record, on the user-interface thread.
QHash<const QWidget*, HWND>& Handles()
{
    static QHash<const QWidget*, HWND> handles;
    return handles;
}

QHash<HWND, QWidget*>& Widgets()
{
    static QHash<HWND, QWidget*> widgets;
    return widgets;
}

// Reaches the widget's protected nativeEvent, as Qt's platform layer does.
struct NativeEventAccess : QWidget {
    static bool Deliver(QWidget* widget, const QByteArray& type, void* message, long* result)
    {
        bool (QWidget::*nativeEventOf)(const QByteArray&, void*, long*) =
            &NativeEventAccess::nativeEvent;
        return (widget->*nativeEventOf)(type, message, result);
    }
};

void ReportEscapedException()
{
    try {
        GDefaultExceptionHandler().Handle();
    } catch (...) {
        GErrorReporter::GetInstance()->Report(
            GString("An exception escaped a window procedure."));
    }
}

// What a record's messages go through: the widget's nativeEvent, whose
// result counts when it handled the message; otherwise 0, as the default
// procedure answers for the messages records get.
LRESULT CALLBACK WidgetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        QWidget* widget = Widgets().value(window);
        if (!widget)
            return 0;
        MSG msg = {window, message, wParam, lParam, GetTickCount(), {0, 0}};
        long result = 0;
        if (NativeEventAccess::Deliver(widget, QByteArrayLiteral("windows_generic_MSG"), &msg,
                                       &result))
            return LRESULT(result);
    } catch (...) {
        ReportEscapedException();
    }
    return 0;
}

const char16_t* Utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

HWND Record(QWidget* widget)
{
    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    HWND parent = nullptr;
    QRect rect = widget->frameGeometry();
    if (widget->isWindow()) {
        style |= WS_OVERLAPPEDWINDOW;
    } else if (QWidget* nativeParent = widget->nativeParentWidget()) {
        style |= WS_CHILD;
        parent = GQUINativeWindow::GetHandle(nativeParent);
        rect.moveTopLeft(widget->mapTo(nativeParent, QPoint(0, 0)));
    }
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    HWND handle = CreateWindowExW(0, Utf16(className), Utf16(widget->windowTitle()), style,
                                  rect.x(), rect.y(), rect.width(), rect.height(), parent,
                                  nullptr, nullptr, nullptr);
    if (!handle)
        return nullptr;
    StandIn::SetWindowProcedure(handle, WidgetProcedure);
    Handles().insert(widget, handle);
    Widgets().insert(handle, widget);
    // The record goes with the widget (destroyed comes from QObject's
    // destructor, when nothing but the QObject is left to reach).
    QObject::connect(widget, &QObject::destroyed, [widget, handle] {
        Widgets().remove(handle);
        Handles().remove(widget);
        DestroyWindow(handle);
    });
    return handle;
}

}  // namespace

HWND GQUINativeWindow::GetHandle(QWidget* widget)
{
    if (!widget)
        return nullptr;
    widget->winId();
    if (HWND known = Handles().value(widget))
        return known;
    return Record(widget);
}

#endif
