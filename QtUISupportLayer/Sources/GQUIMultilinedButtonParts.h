#pragma once
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

// What the multi-line check box and radio button share: their row and the
// test of a press that acts on the button.
namespace GQUIMultilinedButtonParts {

// The button and the label at the top of a margin-free row, then a stretch.
inline void LayOut(QWidget* owner, QAbstractButton* button, QLabel* label)
{
    QHBoxLayout* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addStretch(0);
}

// Whether the press falls on the label while the owner and the button are
// enabled. The press position decides, not QWidget::underMouse: that needs
// an enter event first, which a press without a pointer move does not give.
inline bool PressActsOnButton(const QWidget* owner, const QAbstractButton* button,
                              const QLabel* label, const QMouseEvent* event)
{
    return owner->isEnabled() && button->isEnabled() && label->geometry().contains(event->pos());
}

}  // namespace GQUIMultilinedButtonParts
