/*
 * Draws a small round progress clock: a dotted ring whose shading turns while the clock runs, a
 * black cross-hair circle, and a green pie for the share of progress reached so far. Start begins
 * a chain of single-shot timer ticks; each tick turns the shading, repaints and arms the next tick
 * only while the clock still runs, so End or full progress stops the chain after the tick already
 * pending. mMutex guards the running flag, the armed flag and the fraction, which the start, end,
 * progress and paint paths share.
 */
#include "GZUSClockProgressor.h"

#include <QConicalGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTimer>

#include <algorithm>

#include "GProgressCenter.h"

namespace {

const int cTickMs = 300;
const int cAngleStep = 15;

}  // namespace

GZUSClockProgressor::GZUSClockProgressor(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags())
    , mAngle(0)
    , mRunning(false)
    , mFraction(0.0)
    , mTickArmed(false)
{
}

GZUSClockProgressor::~GZUSClockProgressor()
{
    // The centre may still hold the clock when a Qt parent deletes it.
    if (GProgressCenter* center = GProgressCenter::GetInstance())
        center->ForgetProgressor(this);
}

QSize GZUSClockProgressor::minimumSizeHint() const
{
    return QSize(28, 28);
}

void GZUSClockProgressor::Start()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = true;
    // The armed flag keeps one chain only: Start, End and Start again within 300 ms reuse the tick
    // still pending instead of adding a second one.
    if (!mTickArmed)
        ArmTick();
}

void GZUSClockProgressor::End()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Only clears the flag; the pending tick still fires once, repaints, and then arms no further
    // tick.
    mRunning = false;
}

void GZUSClockProgressor::UpdateProgress()
{
    // The angle stays in 0..345, in steps of 15.
    mAngle = (mAngle + cAngleStep) % 360;
    update();
    std::lock_guard<std::mutex> lock(mMutex);
    // Cleared before the check, so a later Start arms a new tick when this one does not.
    mTickArmed = false;
    if (mRunning)
        ArmTick();
}

void GZUSClockProgressor::ArmTick()
{
    // Bound to the widget: a clock destroyed before its tick gets none.
    mTickArmed = true;
    QTimer::singleShot(cTickMs, this, &GZUSClockProgressor::UpdateProgress);
}

void GZUSClockProgressor::ValueChangedSelf()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The fraction only grows and is capped at 1: a value of 30 of 100 after 50 of 100 keeps 0.5.
    const double x = double(GetValue()) / double(GetMaximum());
    if (x > mFraction)
        mFraction = std::min(x, 1.0);
    // Full progress stops the clock once its pending tick has fired.
    if (mFraction == 1.0)
        mRunning = false;
}

void GZUSClockProgressor::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    const int l = area.left();
    const int t = area.top();
    const int r = area.right();
    const int b = area.bottom();
    QPainter painter(this);
    painter.setOpacity(0.7);
    painter.setRenderHint(QPainter::Antialiasing);

    const int cx = (l + r) / 2;
    const int cy = (t + b) / 2;
    const int radius = std::min(r - l + 1, b - t + 1) / 2;
    const QPoint centre(cx, cy);

    // Using 360 minus the angle turns the gradient the other way from Qt's counter-clockwise
    // angles, so the shading goes clockwise as the angle grows.
    QConicalGradient shading(centre, 360 - mAngle);
    shading.setColorAt(0, Qt::black);
    shading.setColorAt(0.4, Qt::gray);
    shading.setColorAt(1, Qt::lightGray);
    painter.setPen(QPen(QBrush(shading), 2, Qt::DotLine, Qt::SquareCap, Qt::RoundJoin));
    painter.drawEllipse(centre, radius - 2, radius - 2);

    QPen crossHair(Qt::black);
    crossHair.setCosmetic(true);
    painter.setPen(crossHair);
    painter.drawEllipse(centre, radius - 6, radius - 6);
    painter.drawLine(cx - radius + 4, cy, cx + radius - 4, cy);
    painter.drawLine(cx, cy - radius + 4, cx, cy + radius - 4);

    std::lock_guard<std::mutex> lock(mMutex);
    QPainterPath pie(centre);
    const int side = 2 * (radius - 6);
    // The pie starts at 12 o'clock (90 degrees) and a negative sweep goes clockwise: a fraction of
    // 0.25 sweeps -90 degrees, to 3 o'clock.
    pie.arcTo(QRectF(cx - radius + 6, cy - radius + 6, side, side), 90, -360 * mFraction);
    pie.closeSubpath();
    painter.fillPath(pie, QBrush(Qt::green));
}
