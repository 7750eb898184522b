/*
 * Serves as the dialog base for the kit's windows. It uses the host's parent widget when none is
 * given and sets up modal, tool or plain window flags. Begin and End call the host's modal or
 * non-modal hooks, and mHookPending keeps them paired. Activation, focus, show and hide events are
 * passed to the host's window-event hook. When a settings file and a key exist, the window
 * geometry and splitter states are saved on hide and restored on show, with restore only for
 * persistent windows. Visibility can also be mirrored both ways with a GSimpleBoolState through
 * VisibleStateObserver.
 */
#include "GQUIWindow.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QSplitter>

#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUISettingsFile.h"
#include "GQUISupport.h"
#include "GSimpleBoolState.h"
#include "GString.h"

GQUIWindow::VisibleStateObserver::VisibleStateObserver(GQUIWindow* window, GSimpleBoolState* state)
    : mWindow(window), mState(state)
{
    mState->Attach(this, 0);
}

GQUIWindow::VisibleStateObserver::~VisibleStateObserver()
{
    // The state may already have detached this observer, so Detach is called only while it still
    // observes.
    if (IsObserving(mState))
        mState->Detach(this);
}

void GQUIWindow::VisibleStateObserver::Update(GSubject*)
{
    // Update acts only when the state and the window disagree. The Set in MirrorVisibility that
    // follows a show or hide therefore finds them matching and does not loop.
    const bool wanted = mState->Get();
    if (wanted && !mWindow->isVisible())
        mWindow->show();
    else if (!wanted && mWindow->isVisible())
        mWindow->hide();
}

GQUIWindow::GQUIWindow(const GString& title, bool modal, QWidget* parent)
    : QDialog(parent ? parent : GQUILayer::GetHostParentWidget(), Qt::WindowFlags()), mModal(modal)
{
    mSettingsFile = GQUISupport::GetGeometrySettingsPath();
    // A modal window blocks the whole application and has no context-help button.
    if (mModal) {
        setWindowModality(Qt::ApplicationModal);
        setModal(true);
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    } else if (GQUILayer::AreToolWindowsEnabled()) {
        // Only the window type (the low byte) changes, to Qt::Tool (0x0B);
        // every hint stays, the context-help one included.
        Qt::WindowFlags flags = windowFlags();
        flags &= ~Qt::WindowFlags(Qt::WindowType_Mask);
        flags |= Qt::Tool;
        setWindowFlags(flags);
    } else {
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    }
    setWindowTitle(GQStringSupport::ToQString(title));
    setSizeGripEnabled(true);
}

GQUIWindow::~GQUIWindow()
{
    // Hiding saves the geometry whether or not the window is persistent; persistence governs only
    // this save and the restore on show.
    if (mGeometryPersistent)
        SaveGeometry();
    // Clearing the splitters does not write their states the way RemoveSplitter does.
    mSplitters.RemoveAll();
    // End closes a hook pair still open from show or an interrupted run. Hiding does not call it.
    End();
    delete mVisibleStateObserver;
    mVisibleStateObserver = nullptr;
}

void GQUIWindow::Begin()
{
    // While a pair is open, a second Begin does nothing, so each host begin hook gets exactly one
    // end.
    if (mHookPending)
        return;
    const HWND handle = GQUINativeWindow::GetHandle(this);
    if (mModal)
        GQUILayer::CallModalBeginHook(handle);
    else
        GQUILayer::CallNonModalShowHook(handle);
    mHookPending = true;
}

void GQUIWindow::End()
{
    if (!mHookPending)
        return;
    const HWND handle = GQUINativeWindow::GetHandle(this);
    if (mModal)
        GQUILayer::CallModalEndHook(handle);
    else
        GQUILayer::CallNonModalHideHook(handle);
    mHookPending = false;
}

int GQUIWindow::RunModal()
{
    Begin();
    int result = 0;
    // If exec throws, the end hook still runs before the exception goes on.
    try {
        result = QDialog::exec();
    } catch (...) {
        End();
        throw;
    }
    End();
    return result;
}

void GQUIWindow::show()
{
    // The hook is called before the window appears. It is then raised, activated and focused so
    // that it comes up in front.
    Begin();
    QDialog::show();
    raise();
    activateWindow();
    setFocus();
}

void GQUIWindow::SetGeometryPersistent(bool persistent)
{
    mGeometryPersistent = persistent;
}

void GQUIWindow::SetGeometryKeySuffix(const GString& suffix)
{
    mKeySuffix = GQStringSupport::ToQString(suffix);
}

void GQUIWindow::SetVisibleState(GSimpleBoolState* state)
{
    VisibleStateObserver* previous = mVisibleStateObserver;
    // The new observer is made before the old one is deleted. The old one detaches itself in its
    // destructor.
    mVisibleStateObserver = state ? new VisibleStateObserver(this, state) : nullptr;
    delete previous;
}

void GQUIWindow::AddSplitter(QSplitter* splitter)
{
    mSplitters.Append(splitter);
}

void GQUIWindow::RemoveSplitter(QSplitter* splitter)
{
    // The state of a splitter being removed is written now, because later saves no longer see it.
    if (HasGeometryKey())
        GQUISettingsFile::SetValues(mSettingsFile,
                                    {{WindowKey() + u'/' + splitter->objectName(), splitter->saveState()}});
    mSplitters.Remove(splitter);
}

bool GQUIWindow::event(QEvent* event)
{
    int code = -1;
    switch (event->type()) {
    case QEvent::WindowActivate: code = GQUILayer::cWindowActivated; break;
    case QEvent::FocusOut: code = GQUILayer::cWindowFocusLost; break;
    case QEvent::Show: code = GQUILayer::cWindowShown; break;
    case QEvent::Hide:
        // A Hide event is reported only once the window is no longer visible.
        if (!isVisible())
            code = GQUILayer::cWindowHidden;
        break;
    default: break;
    }
    if (code >= 0)
        GQUILayer::CallWindowEventHook(GQUINativeWindow::GetHandle(this), code);
    return QDialog::event(event);
}

bool GQUIWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    if (eventType == "windows_generic_MSG" && message) {
        const MSG* msg = static_cast<const MSG*>(message);
        // When the native window is deactivated while Qt still counts it active, Qt's active
        // window is cleared so Qt follows the native state.
        if (msg->message == WM_ACTIVATE && LOWORD(msg->wParam) == WA_INACTIVE &&
            isActiveWindow())
            QApplication::setActiveWindow(nullptr);
    }
    return QDialog::nativeEvent(eventType, message, result);
}

void GQUIWindow::showEvent(QShowEvent* event)
{
    // The class name comes from the most-derived class, so each subclass gets its own geometry
    // key. It is known only from the first show on, and saves before that find no key.
    mClassName = QString::fromLatin1(metaObject()->className());
    if (mGeometryPersistent)
        RestoreGeometry();
    QDialog::showEvent(event);
    MirrorVisibility();
}

void GQUIWindow::hideEvent(QHideEvent* event)
{
    SaveGeometry();
    QDialog::hideEvent(event);
    MirrorVisibility();
}

void GQUIWindow::MirrorVisibility()
{
    if (mVisibleStateObserver)
        mVisibleStateObserver->GetState()->Set(isVisible());
}

QString GQUIWindow::WindowKey() const
{
    // For class "Foo" and suffix "Left", the key is "Geometry/FooLeft", and a splitter named "s"
    // is saved under "Geometry/FooLeft/s".
    return QStringLiteral("Geometry/") + mClassName + mKeySuffix;
}

bool GQUIWindow::HasGeometryKey() const
{
    // A key needs a settings file and at least one of the class name or the suffix.
    return !mSettingsFile.isEmpty() && !(mClassName.isEmpty() && mKeySuffix.isEmpty());
}

void GQUIWindow::RestoreGeometry()
{
    if (!HasGeometryKey())
        return;
    const QString key = WindowKey();
    QSettings settings(mSettingsFile, QSettings::IniFormat);
    // With no saved geometry, the window is centred on the screen under the cursor.
    if (settings.contains(key))
        restoreGeometry(settings.value(key).toByteArray());
    else
        GQUISupport::CenterOnCursorScreen(this);
    for (int32_t i = mSplitters.GetCount() - 1; i >= 0; --i) {
        const QString splitterKey = key + u'/' + mSplitters[i]->objectName();
        // A splitter with no stored state keeps the one it has.
        if (settings.contains(splitterKey))
            mSplitters[i]->restoreState(settings.value(splitterKey).toByteArray());
    }
}

void GQUIWindow::SaveGeometry()
{
    if (!HasGeometryKey())
        return;
    const QString key = WindowKey();
    GQUISettingsFile::Values values{{key, saveGeometry()}};
    for (int32_t i = mSplitters.GetCount() - 1; i >= 0; --i)
        values.append({key + u'/' + mSplitters[i]->objectName(), mSplitters[i]->saveState()});
    // A save that fails leaves the file as it was: the window keeps its place
    // for this session only, as when no file can be named.
    GQUISettingsFile::SetValues(mSettingsFile, values);
}
