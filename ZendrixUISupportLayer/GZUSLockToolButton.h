#pragma once
#include <QToolButton>

// A checkable tool button showing a padlock: open while unchecked, closed
// while checked, with a tool tip saying what a click does.
class GZUSLockToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit GZUSLockToolButton(QWidget* parent);

protected slots:
    void SetToggleState(bool state);

private:
    void UpdateLockToolTip();
};
