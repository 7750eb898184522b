/*
 * Draws progress as a row of highlighted cells inside a frame, with the percentage to their right;
 * in text mode it draws only the frame with centred text. Each value overload sets the fraction,
 * the label and the value mode together. setText switches to text mode until the next value call.
 */
#include "ViewProgressBar.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

constexpr float cInitialWidth = 120;
constexpr float cInitialHeight = 20;
constexpr int cCellPitch = 10;
constexpr int cCellWidth = 8;

}  // namespace

ViewProgressBar::ViewProgressBar(QWidget* host) : ViewWidgetBase(host)
{
    setSize(cInitialWidth, cInitialHeight);
    value(0.0f);
}

void ViewProgressBar::value(float val)
{
    // The float form clamps to 0..1 and labels the truncated percent, e.g. 0.456 gives "45%" and
    // 1.7 gives "100%".
    const float clamped = std::min(std::max(val, 0.0f), 1.0f);
    progress = clamped;
    hasValue = true;
    barText = QString::number(int(clamped * 100)) + QLatin1Char('%');
}

void ViewProgressBar::value(int val)
{
    // The int form takes whole percent, e.g. 45 becomes 0.45 labelled "45%".
    progress = float(val) / 100.0f;
    hasValue = true;
    barText = QString::number(val) + QLatin1Char('%');
}

void ViewProgressBar::setPercent(double percent)
{
    value(float(percent / 100));
}

void ViewProgressBar::setText(const QString& text)
{
    hasValue = false;
    barText = text;
}

// E.g. the default width 120 gives (120 - 20) / 10 = 10 cells.
int ViewProgressBar::cellCount() const
{
    // Room for the percentage to the right of the cells.
    return int((width - 20) / cCellPitch);
}

void ViewProgressBar::paint(QPainter* painter)
{
    if (!painter || !visible)
        return;
    const int cells = cellCount();
    // The frame hugs the cells plus 2 pixels rather than spanning the item's full width.
    const QRect frame(int(x), int(y), cells * cCellPitch + 2, int(height));
    painter->drawRect(frame);
    if (!hasValue) {
        painter->drawText(frame, Qt::AlignCenter, barText);
        return;
    }
    // A fraction outside 0..1 draws only the empty frame.
    if (progress < 0 || progress > 1)
        return;
    const QBrush highlight = QApplication::palette().brush(QPalette::Active, QPalette::Highlight);
    // E.g. 10 cells at 0.45 fill int(4.5) = 4 cells, each 8 pixels wide every 10 pixels, starting
    // 2 inside the frame.
    const int filled = int(cells * progress);
    for (int k = 0; k < filled; ++k)
        painter->fillRect(QRect(int(x + 2 + cCellPitch * k), int(y + 2), cCellWidth,
                                int(height - 3)),
                          highlight);
    // The label starts 7 pixels past the cells' end, with its baseline at 70% of the height.
    painter->drawText(QPoint(int(cells * cCellPitch + x + 7), int(height * 0.7f + y)), barText);
}
