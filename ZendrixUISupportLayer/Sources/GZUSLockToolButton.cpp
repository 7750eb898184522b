/*
 * A checkable, icon-only tool button that shows a lock state. Its toggled signal runs
 * SetToggleState, which picks the locked icon when the button is checked and the unlocked one
 * otherwise. It then refreshes the tool tip to describe what the next click will do.
 */
#include "GZUSLockToolButton.h"

#include <QIcon>

namespace {

// The normal and checked states share one gradient, the pressed state reverses it, and hovering
// adds a gray border.
const char cStyleSheet[] =
    "QToolButton:checked { border: 0; border-radius: 6px;background-color: qlineargradient(x1: 0, "
    "y1: 0, x2: 0, y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde); }QToolButton { border: 0; "
    "border-radius: 6px;background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
    "#f6f7fa, stop: 1 #dadbde); }QToolButton:pressed { border: 0; border-radius: "
    "6px;background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 "
    "#f6f7fa); }QToolButton:hover { border: 1px solid gray; border-radius: 6px; }";

// The image is registered only for the Active mode and the On state.
QIcon LockIcon(const char* path)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(path), QSize(), QIcon::Active, QIcon::On);
    return icon;
}

}  // namespace

GZUSLockToolButton::GZUSLockToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setStyleSheet(QString::fromLatin1(cStyleSheet));
    setMinimumSize(26, 26);
    setIcon(LockIcon(":/ZUSIcons/Images/proj_unlock.png"));
    UpdateLockToolTip();
    connect(this, SIGNAL(toggled(bool)), this, SLOT(SetToggleState(bool)));
}

void GZUSLockToolButton::SetToggleState(bool state)
{
    // Called after every toggle, so the icon follows the checked state.
    setIcon(LockIcon(state ? ":/ZUSIcons/Images/proj_lock.png" : ":/ZUSIcons/Images/proj_unlock.png"));
    UpdateLockToolTip();
}

void GZUSLockToolButton::UpdateLockToolTip()
{
    // Translated once, at first use, and kept for the life of the process.
    if (isChecked()) {
        static const QString cLocked = tr("Click to make changes for selected project.");
        setToolTip(cLocked);
    } else {
        static const QString cOpen = tr("Click to prevent further changes for selected project.");
        setToolTip(cOpen);
    }
}
