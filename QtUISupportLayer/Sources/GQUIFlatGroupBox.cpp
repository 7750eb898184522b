#include "GQUIFlatGroupBox.h"

#include <QFontMetrics>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include <algorithm>

GQUIFlatGroupBox::GQUIFlatGroupBox(const QString& title, QWidget* parent)
    : QFrame(parent), mTitle(title)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    const int lw = lineWidth();
    setContentsMargins(lw, lw + HeaderSize().height(), lw, lw);
}

void GQUIFlatGroupBox::SetTitle(const QString& title)
{
    if (title == mTitle)
        return;
    mTitle = title;
    update();
    updateGeometry();
}

void GQUIFlatGroupBox::InitHeaderStyleOption(QStyleOptionHeader* option) const
{
    if (!option)
        return;
    option->initFrom(this);
    option->position = QStyleOptionHeader::OnlyOneSection;
    option->text = mTitle;
}

QSize GQUIFlatGroupBox::HeaderSize() const
{
    const QFontMetrics metrics(font());
    const QSize contents(metrics.horizontalAdvance(QLatin1Char(' ')) +
                             metrics.horizontalAdvance(mTitle),
                         metrics.height());
    QStyleOptionHeader option;
    InitHeaderStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, contents, this);
}

QSize GQUIFlatGroupBox::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    const QSize header = HeaderSize();
    const int lw = lineWidth();
    return QSize(std::max(base.width(), header.width()) + 2 * lw,
                 base.height() + header.height() + 2 * lw);
}

void GQUIFlatGroupBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QRect fr = frameRect();
    const int lw = lineWidth();
    const int h2 = lw / 2;
    const int hh = HeaderSize().height();

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = lw;
    frame.midLineWidth = midLineWidth();
    frame.state &= ~QStyle::State_Active;
    if (frameShadow() == QFrame::Sunken)
        frame.state |= QStyle::State_Sunken;
    else if (frameShadow() == QFrame::Raised)
        frame.state |= QStyle::State_Raised;
    frame.frameShape = QFrame::Shape(frame.frameShape | (frameStyle() & QFrame::Shape_Mask));
    frame.rect = QRect(fr.left() - h2, fr.top() - h2 - 1 - hh, fr.width() + lw - 1,
                       fr.height() + hh + lw);
    painter.drawControl(QStyle::CE_ShapedFrame, frame);

    QStyleOptionHeader header;
    InitHeaderStyleOption(&header);
    header.rect = QRect(fr.left() + h2 + 1, fr.top() + h2 - hh, fr.width() - lw - 1, hh);
    painter.drawControl(QStyle::CE_Header, header);
}
