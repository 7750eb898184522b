#pragma once
#include <QWidget>

class QAbstractButton;
class QEvent;
class QHBoxLayout;
class QMouseEvent;
class QObject;

// A check box or radio button followed by companion widgets in one row.
// Pressing a companion selects the button: a companion that takes the press
// (a line edit) leaves the button checked, while one that passes the press
// on to this widget (a label) toggles it. Without a button presses change
// nothing.
class GQUICustomCheckableWidget : public QWidget {
public:
    // Without a button neither it nor the companion is added; the companion
    // is optional.
    GQUICustomCheckableWidget(QAbstractButton* button, QWidget* companion, QWidget* parent);

    // Only while no button is set.
    void SetButton(QAbstractButton* button);
    // Only once a button is set.
    void AddCompanion(QWidget* companion);

protected:
    // Watches the companions' presses; every event goes on to the companion.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A press a companion passed on (or one on the row itself): the button
    // takes the inverse of its state before the press. The event is ignored.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Before the final stretch.
    void Insert(QWidget* widget);

    QAbstractButton* mButton = nullptr;
    QHBoxLayout* mLayout;
    bool mCheckedBeforePress = false;
};
