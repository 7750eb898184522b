#pragma once
#include <QSize>
#include <QToolButton>

// A flat, underlined "Actions" button in the accent colour that opens the
// menu the caller gives it (QToolButton::setMenu) as soon as it is pressed.
class GQUIActionsMenu : public QToolButton {
public:
    explicit GQUIActionsMenu(QWidget* parent);

    // The preferred size widened by 10, the room of the menu indicator that
    // the style sheet draws beside the text.
    QSize minimumSizeHint() const override;
};
