#include "GQUILineWidget.h"

#include <QPaintEvent>
#include <QPen>
#include <QStylePainter>

namespace {
constexpr int cDefaultLineWidth = 3;
}

GQUILineWidget::GQUILineWidget(QWidget* parent)
    : QWidget(parent), mColor(Qt::black), mLineWidth(cDefaultLineWidth), mPenStyle(Qt::SolidLine)
{
}

GQUILineWidget::GQUILineWidget(int lineWidth, const QColor& color, QWidget* parent)
    : QWidget(parent),
      mColor(color),
      mLineWidth(lineWidth > 0 ? lineWidth : cDefaultLineWidth),
      mPenStyle(Qt::SolidLine)
{
}

void GQUILineWidget::SetLineWidth(int lineWidth)
{
    if (lineWidth > 0)
        mLineWidth = lineWidth;
}

void GQUILineWidget::SetColor(int red, int green, int blue)
{
    mColor = QColor(red, green, blue, 255);
}

QSize GQUILineWidget::sizeHint() const
{
    return QSize(-1, mLineWidth | 1);
}

void GQUILineWidget::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    painter.setPen(QPen(QBrush(mColor), mLineWidth, mPenStyle));
    const QRect area = event->rect();
    const int y = area.top() + (mLineWidth + 1) / 2 - 1;
    painter.drawLine(area.left(), y, area.right(), y);
}
