#include "GQUIDotProgressItem.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPen>
#include <QStylePainter>
#include <QTimerEvent>

#include <algorithm>

namespace {
constexpr int cCaptionSpacing = 4;
constexpr int cOutlineWidth = 3;
constexpr int cSmallestDot = 32;
constexpr int cBlinkInterval = 500;
constexpr int cCurrentState = 1;

QList<QColor> StateColors()
{
    return {QColor(Qt::gray), QColor(Qt::green), QColor(255, 140, 0), QColor(Qt::red),
            QColor(Qt::darkGreen)};
}
}  // namespace

GQUIDotProgressItem::GQUIDotProgressItem(const QChar& symbol, const QString& caption,
                                         QWidget* parent)
    : QWidget(parent),
      mSymbol(symbol),
      mCaption(caption),
      mState(0),
      mColors(StateColors()),
      mDotSize(cSmallestDot, cSmallestDot),
      mBlinkTimerId(0),
      mBlinkPhase(false),
      mShowCaption(true)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

GQUIDotProgressItem::GQUIDotProgressItem(const QList<QImage>& images, const QString& caption,
                                         QWidget* parent)
    : QWidget(parent),
      mCaption(caption),
      mState(0),
      mImages(images),
      mDotSize(cSmallestDot, cSmallestDot),
      mBlinkTimerId(0),
      mBlinkPhase(false),
      mShowCaption(true)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

bool GQUIDotProgressItem::HasLook(int state) const
{
    if (state < 0)
        return false;
    if (!mColors.isEmpty())
        return state < mColors.size();
    return state < mImages.size();
}

void GQUIDotProgressItem::SetState(int state)
{
    if (!HasLook(state))
        return;
    if (state == cCurrentState && mState != cCurrentState) {
        mBlinkTimerId = startTimer(cBlinkInterval);
    } else if (mBlinkTimerId != 0) {
        killTimer(mBlinkTimerId);
        mBlinkTimerId = 0;
    }
    mState = state;
    update();
}

void GQUIDotProgressItem::SetDotSize(int height, int width)
{
    mDotSize = QSize(std::max(width, cSmallestDot), std::max(height, cSmallestDot));
    updateGeometry();
    update();
}

void GQUIDotProgressItem::SetShowCaption(bool show)
{
    mShowCaption = show;
    setToolTip(show ? QString() : mCaption);
    updateGeometry();
    update();
}

QString GQUIDotProgressItem::GetCaption() const
{
    return mCaption;
}

void GQUIDotProgressItem::timerEvent(QTimerEvent* event)
{
    if (mBlinkTimerId == 0 || event->timerId() != mBlinkTimerId)
        return;
    mBlinkPhase = !mBlinkPhase;
    update();
}

QSize GQUIDotProgressItem::sizeHint() const
{
    int w = mDotSize.width();
    int h = mDotSize.height();
    if (mShowCaption) {
        const QFontMetrics metrics(font());
        w = std::max(w, metrics.horizontalAdvance(mCaption));
        h += metrics.height();
    }
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right() + w, m.top() + m.bottom() + h + cCaptionSpacing);
}

// The blinking state shows the pending look in its off phase.
int GQUIDotProgressItem::LookIndex() const
{
    if (mState == cCurrentState && !mBlinkPhase)
        return 0;
    return mState;
}

void GQUIDotProgressItem::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    const QRect r = event->rect();
    const QMargins m = contentsMargins();
    const QFontMetrics metrics(font());
    const int captionHeight = mShowCaption ? metrics.height() + cCaptionSpacing : 0;
    const int cx = (r.width() + m.left() - m.right()) / 2;
    const int cy = (r.height() + m.top() - captionHeight - m.bottom()) / 2;

    PaintDot(painter, cx, cy, LookIndex());
    if (mShowCaption) {
        painter.drawText(QPoint(cx - metrics.horizontalAdvance(mCaption) / 2,
                                r.height() - m.bottom() - 1 - metrics.descent()),
                         mCaption);
    }
    if (!mColors.isEmpty())
        PaintSymbol(painter, cx, cy);
}

void GQUIDotProgressItem::PaintDot(QPainter& painter, int cx, int cy, int index) const
{
    // SetState keeps the state within the list, and state 1 falls back to
    // index 0, which every list with a state 1 has.
    if (!mColors.isEmpty()) {
        painter.save();
        painter.setBrush(QBrush(mColors.at(index), Qt::SolidPattern));
        painter.setPen(QPen(QBrush(Qt::black), cOutlineWidth));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(QPoint(cx, cy), (mDotSize.width() - cOutlineWidth) / 2,
                            (mDotSize.height() - cOutlineWidth) / 2);
        painter.restore();
    } else if (!mImages.isEmpty()) {
        const QImage scaled = mImages.at(index).scaled(mDotSize, Qt::IgnoreAspectRatio,
                                                       Qt::FastTransformation);
        painter.drawImage(QPoint(cx - mDotSize.width() / 2, cy - mDotSize.height() / 2),
                          scaled);
    }
}

void GQUIDotProgressItem::PaintSymbol(QPainter& painter, int cx, int cy) const
{
    QFont bold = font();
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 4);
    else
        bold.setPixelSize(bold.pixelSize() + 4);
    const QFontMetrics metrics(bold);
    painter.setFont(bold);
    painter.drawText(QPoint(cx - metrics.horizontalAdvance(mSymbol) / 2 - metrics.leading(),
                            cy + metrics.height() / 2 - metrics.descent()),
                     QString(mSymbol));
}
