/*
 * A round clear button for ExLineEdit that starts hidden, shows only while the connected text is
 * non-empty, and never takes focus.
 */
#include "ClearButton.h"

#include <QPainter>

#include "ExLineEdit.h"

ClearButton::ClearButton(ExLineEdit* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setToolTip(tr("Clear"));
    setVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void ClearButton::textChanged(const QString& text)
{
    setVisible(!text.isEmpty());
}

void ClearButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = width();
    const int h = height();
    // The disc is inset by a fifth of the width and drawn darker while pressed, with a cross in
    // the base colour. For example, width 20 gives a 12-pixel disc at (4,4).
    const int s = w / 5;
    const QColor fill = palette().color(isDown() ? QPalette::Dark : QPalette::Mid);
    painter.setPen(fill);
    painter.setBrush(fill);
    painter.drawEllipse(QRect(s, s, w - 2 * s, w - 2 * s));
    painter.setPen(QPen(palette().color(QPalette::Base), 0));
    painter.drawLine(2 * s, 2 * s, w - 2 * s, h - 2 * s);
    painter.drawLine(2 * s, h - 2 * s, w - 2 * s, 2 * s);
}
