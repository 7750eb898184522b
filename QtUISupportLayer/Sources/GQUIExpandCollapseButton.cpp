#include "GQUIExpandCollapseButton.h"

#include <QPen>
#include <QStyleOption>
#include <QStylePainter>

GQUIExpandCollapseButton::GQUIExpandCollapseButton(bool expanded, QWidget* parent)
    : QToolButton(parent), mExpanded(expanded)
{
    setStyleSheet(QStringLiteral("QToolButton { border: none }"));
}

void GQUIExpandCollapseButton::SetExpanded(bool expanded)
{
    mExpanded = expanded;
    update();
}

void GQUIExpandCollapseButton::ToggleExpanded()
{
    mExpanded = !mExpanded;
    update();
}

void GQUIExpandCollapseButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);

    QStylePainter painter(this);
    QStyleOption option(1, QStyleOption::SO_Default);
    option.initFrom(this);
    const int x = option.rect.x();
    const int cy = option.rect.y() + option.rect.height() / 2;

    painter.drawLine(x + 6, cy, x + 10, cy);
    if (!mExpanded)
        painter.drawLine(x + 8, cy - 2, x + 8, cy + 2);

    const QPen previous = painter.pen();
    painter.setPen(option.palette.dark().color());
    painter.drawRect(x + 4, cy - 4, 8, 8);
    painter.setPen(previous);
}
