/*
 * Ties a Qt widget to a host native window. The constructor settles Qt ownership and then, through
 * Embed, restyles the widget's own native window as a child of the host and reparents it there.
 * childEvent puts this widget's event filter on each widget child; eventFilter then reacts to the
 * children's show, hide, close and deactivate events. DisableParentFor and ReleaseParentFor share
 * mParentDisabled and mModalChildren with the destructor, so the host stays disabled while any
 * registered modal child shows. nativeEvent, focusInEvent and focusNextPrevChild move keyboard
 * focus between the widget's tab chain and the host window.
 */
#include "GQUIWinWidget.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWizardPage>

#include "GQUINativeWindow.h"
#include "ILogInterface.h"

namespace {

// True for any policy that includes the tab bit (Qt::TabFocus, Qt::StrongFocus, Qt::WheelFocus);
// Qt::ClickFocus and Qt::NoFocus give false.
bool HasTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

// The base is built without a Qt parent, so the widget starts as a window; a parent given here is
// applied afterwards.
GQUIWinWidget::GQUIWinWidget(HWND hParentWnd, QObject* parent, Qt::WindowFlags f)
    : QWidget(nullptr, f), mNativeParent(hParentWnd), mParentDisabled(false)
{
    if (parent && parent->isWidgetType()) {
        // Qt 5 keeps a widget's parent a widget; with its window flags kept
        // the widget stays a window of its own.
        QWidget::setParent(static_cast<QWidget*>(parent), windowFlags());
    } else if (parent) {
        // A non-widget QObject can't be a widget's Qt parent, so its destruction deletes the
        // widget instead. If the widget dies first, the QPointer reads null and deleting null does
        // nothing.
        QPointer<GQUIWinWidget> self(this);
        connect(parent, &QObject::destroyed, [self] { delete self.data(); });
    }
    // With no host window there is nothing to embed into: the case is reported through log_assert
    // and the widget stays an ordinary window.
    if (mNativeParent)
        Embed();
    else
        log_assert(QStringLiteral("No native parent window"),
                   QStringLiteral("GQUIWinWidget::GQUIWinWidget"));
}

GQUIWinWidget::~GQUIWinWidget()
{
    // The children go after this destructor, out of reach of childEvent.
    if (mParentDisabled)
        EnableWindow(mNativeParent, TRUE);
}

HWND GQUIWinWidget::GetNativeParent() const
{
    return mNativeParent;
}

// Makes the widget's own native window a child of the host. The style is replaced outright, not
// combined, so caption and border bits go. The EmbeddingControl event is then sent to the widget
// itself.
void GQUIWinWidget::Embed()
{
    HWND own = GQUINativeWindow::GetHandle(this);
    // Set before SetParent: a window needs WS_CHILD to act as a child of its new parent rather
    // than as an owned top-level window.
    SetWindowLongA(own, GWL_STYLE, LONG(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    SetParent(own, mNativeParent);
    QEvent embedding(QEvent::EmbeddingControl);
    QCoreApplication::sendEvent(this, &embedding);
}

// A child that is already listed returns early, so repeated Show events for it add only one entry.
// Only the first registration disables the host; two modal children shown in turn disable it once
// and leave two entries.
void GQUIWinWidget::DisableParentFor(QObject* child)
{
    if (mModalChildren.contains(child))
        return;
    if (!mParentDisabled) {
        EnableWindow(mNativeParent, FALSE);
        mParentDisabled = true;
    }
    mModalChildren.append(child);
}

void GQUIWinWidget::ReleaseParentFor(QObject* child)
{
    // Returns early if the child was never listed (removeAll gives 0) or if others remain. With A
    // and B listed, hiding A leaves [B] and the host stays disabled; hiding B empties the list and
    // the host is enabled.
    if (mModalChildren.removeAll(child) == 0 || !mModalChildren.isEmpty())
        return;
    if (mParentDisabled) {
        EnableWindow(mNativeParent, TRUE);
        mParentDisabled = false;
    }
}

// Each widget child is watched from the moment it is added, so the filter sees all its later
// events. A child that leaves is dropped from mModalChildren, so it can't keep the host disabled.
void GQUIWinWidget::childEvent(QChildEvent* event)
{
    QObject* child = event->child();
    if (child->isWidgetType()) {
        if (event->added()) {
            child->installEventFilter(this);
        } else if (event->removed()) {
            child->removeEventFilter(this);
            ReleaseParentFor(child);
        }
    }
    QWidget::childEvent(event);
}

// The base result is always returned, so no watched event is consumed here. QWizardPage children
// are left out of the show and hide handling.
bool GQUIWinWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    QWidget* child = static_cast<QWidget*>(watched);
    const bool wizardPage = qobject_cast<QWizardPage*>(child) != nullptr;
    switch (event->type()) {
    case QEvent::Show:
        if (!wizardPage) {
            // Only a child that is a window hides this widget; ordinary child widgets inside it
            // don't.
            if (child->isWindow())
                hide();
            if (child->isModal())
                DisableParentFor(child);
        }
        break;
    case QEvent::Hide:
        if (!wizardPage) {
            ReleaseParentFor(child);
            // When a delete-on-close child window hides, this whole widget is scheduled for
            // deletion, and its children go with it.
            if (child->testAttribute(Qt::WA_DeleteOnClose) && child->isWindow())
                deleteLater();
        }
        break;
    case QEvent::Close:
        // Closing any watched child, window or not, gives activation back to the host window.
        SetActiveWindow(mNativeParent);
        if (child->testAttribute(Qt::WA_DeleteOnClose))
            deleteLater();
        break;
    case QEvent::WindowDeactivate:
        // A modal child that is deactivated while already hidden brings the host to the top of the
        // z-order.
        if (child->isModal() && child->isHidden())
            BringWindowToTop(mNativeParent);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool GQUIWinWidget::nativeEvent(const QByteArray& eventType, void* message, long*)
{
    if (eventType == "windows_generic_MSG" && message &&
        static_cast<const MSG*>(message)->message == WM_SETFOCUS) {
        const Qt::FocusReason reason =
            GetKeyState(VK_SHIFT) < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason;
        QFocusEvent focusIn(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(this, &focusIn);
    }
    // The message goes on to its usual handling.
    return false;
}

void GQUIWinWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Only tab-driven focus is forwarded; focus from a click or from code stays with the base
    // handling.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    QWidget* first = this;
    // Follows the chain from this widget to the first tab-focus widget. A null link, or a full
    // circle back to this widget, means none exists and focus stays put.
    while (!HasTabFocus(first)) {
        first = first->nextInFocusChain();
        if (!first || first == this)
            return;
    }
    first->setFocus(reason);
    // Marking the widget and its window makes Qt show focus as it does for keyboard navigation.
    first->setAttribute(Qt::WA_KeyboardFocusChange);
    first->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // For Backtab this steps back once from that first widget through this class's
    // focusNextPrevChild, which may hand focus to the host.
    if (reason == Qt::BacktabFocusReason)
        focusNextPrevChild(false);
}

bool GQUIWinWidget::focusNextPrevChild(bool next)
{
    // With no child that has had focus, the walk starts at this widget.
    QWidget* current = focusWidget();
    if (!current)
        current = this;
    if (next) {
        // Tab goes to the host when a window comes before any tab-focus widget. For example,
        // current → label (no tab focus) → dialog window returns true with the host focused; a
        // tab-focus widget met first breaks out to Qt's normal move.
        for (QWidget* w = current->nextInFocusChain(); w && w != current;
             w = w->nextInFocusChain()) {
            if (w->isWindow()) {
                SetFocus(mNativeParent);
                return true;
            }
            if (HasTabFocus(w))
                break;
        }
        return QWidget::focusNextPrevChild(true);
    }
    if (current->isWindow()) {
        SetFocus(mNativeParent);
        return true;
    }
    // The window met last after the last tab-focus widget is the one the
    // walk backwards from the focus widget meets first.
    QWidget* windowBefore = nullptr;
    // Walks forward once around the whole chain. A tab-focus widget clears the candidate and a
    // window sets it. For current → A(tab) → W(window) → L → current, the result is W, so
    // Shift+Tab goes to the host. For current → W → A, the result is null and Qt moves the focus.
    for (QWidget* w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (HasTabFocus(w))
            windowBefore = nullptr;
        if (w->isWindow())
            windowBefore = w;
    }
    if (windowBefore) {
        SetFocus(mNativeParent);
        return true;
    }
    return QWidget::focusNextPrevChild(false);
}

void GQUIWinWidget::center()
{
    // findChild searches recursively and checks only the first child it finds. The warning doesn't
    // stop the move.
    QWidget* child = findChild<QWidget*>();
    if (child && !child->isWindow())
        qWarning("GQUIWinWidget::center: Call this function only for GQUIWinWidgets with toplevel "
                 "children");
    RECT rect = {0, 0, 0, 0};
    // GetWindowRect gives screen coordinates, which go to setGeometry unchanged. A host at (100,
    // 50)-(500, 350) puts the widget's corner at (300, 200).
    GetWindowRect(mNativeParent, &rect);
    setGeometry(rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2,
                0, 0);
}
