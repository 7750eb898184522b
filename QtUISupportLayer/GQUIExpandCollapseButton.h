#pragma once
#include <QToolButton>

class QPaintEvent;

// The flat tool button of the kit's disclosure widgets: a boxed minus sign
// while expanded, a boxed plus sign while collapsed. A click does not change
// the flag: the owner's slot does, so that the owner decides what a click
// means.
class GQUIExpandCollapseButton : public QToolButton {
    Q_OBJECT

public:
    GQUIExpandCollapseButton(bool expanded, QWidget* parent);

    // Each schedules a repaint; none emits anything.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return mExpanded; }
    void ToggleExpanded();

protected:
    // The sign is drawn over what the tool button draws, at fixed offsets
    // from the left edge and centred vertically.
    void paintEvent(QPaintEvent* event) override;

private:
    bool mExpanded;
};
