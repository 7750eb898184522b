#include "GQUILayer.h"

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQUIWidgetWrapper.h"
#include "PWin32FileSystemImp.h"

GQUILayer::WindowHook GQUILayer::sModalBeginHook = nullptr;
GQUILayer::WindowHook GQUILayer::sModalEndHook = nullptr;
GQUILayer::WindowHook GQUILayer::sNonModalShowHook = nullptr;
GQUILayer::WindowHook GQUILayer::sNonModalHideHook = nullptr;
GQUILayer::WindowEventHook GQUILayer::sWindowEventHook = nullptr;
GQUILayer::HostWindowProvider GQUILayer::sHostWindowProvider = nullptr;
QPointer<GQUIWidgetWrapper> GQUILayer::sHostWrapper;
bool GQUILayer::sToolWindowsEnabled = true;

namespace {

void Call(GQUILayer::WindowHook hook, HWND window)
{
    if (hook)
        hook(window);
}

}  // namespace

void GQUILayer::SetModalBeginHook(WindowHook hook)
{
    sModalBeginHook = hook;
}

void GQUILayer::CallModalBeginHook(HWND window)
{
    Call(sModalBeginHook, window);
}

void GQUILayer::SetModalEndHook(WindowHook hook)
{
    sModalEndHook = hook;
}

void GQUILayer::CallModalEndHook(HWND window)
{
    Call(sModalEndHook, window);
}

void GQUILayer::SetNonModalShowHook(WindowHook hook)
{
    sNonModalShowHook = hook;
}

void GQUILayer::CallNonModalShowHook(HWND window)
{
    Call(sNonModalShowHook, window);
}

void GQUILayer::SetNonModalHideHook(WindowHook hook)
{
    sNonModalHideHook = hook;
}

void GQUILayer::CallNonModalHideHook(HWND window)
{
    Call(sNonModalHideHook, window);
}

void GQUILayer::SetWindowEventHook(WindowEventHook hook)
{
    sWindowEventHook = hook;
}

void GQUILayer::CallWindowEventHook(HWND window, int code)
{
    if (sWindowEventHook)
        sWindowEventHook(window, code);
}

void GQUILayer::SetHostWindowProvider(HostWindowProvider provider)
{
    sHostWindowProvider = provider;
    GQUIWidgetWrapper* previous = sHostWrapper.data();
    sHostWrapper = provider ? new GQUIWidgetWrapper(provider()) : nullptr;
    delete previous;
}

QWidget* GQUILayer::GetHostParentWidget()
{
    return sHostWrapper.data();
}

HWND GQUILayer::GetHostWindow()
{
    return sHostWindowProvider ? sHostWindowProvider() : nullptr;
}

GPathName& GQUILayer::StoredGeometrySettingsFile()
{
    static GPathName path;
    return path;
}

void GQUILayer::SetGeometrySettingsFile(const GPathName& path)
{
    StoredGeometrySettingsFile() = path;
}

void GQUILayer::GetGeometrySettingsFile(GPathName& path)
{
    const GPathName& stored = StoredGeometrySettingsFile();
    if (!stored.IsEmpty()) {
        path = stored;
        return;
    }
    path = GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(36) /
           GPathName("UIGeometrySettings.ini");
}

void GQUILayer::SetToolWindowsEnabled(bool enabled)
{
    sToolWindowsEnabled = enabled;
}

bool GQUILayer::AreToolWindowsEnabled()
{
    return sToolWindowsEnabled;
}
