#pragma once
#include <QImage>
#include <QRect>

#include <functional>

#include "BaseCard.h"

// A card whose arrangement each test supplies; it counts the calls the card
// makes of its own hooks.
class TestCard : public BaseCard {
public:
    std::function<void(TestCard&, const QRect&)> arrange;
    int arrangeCalls = 0;
    int lastFontHeight = -1;

    void arrangeItems(const QRect& rect) override
    {
        ++arrangeCalls;
        if (arrange)
            arrange(*this, rect);
    }
    void beginPaint(int fontHeight) override { lastFontHeight = fontHeight; }
    void setText(const QString& text) { cardText = text; }
};

// A white image to paint items on.
inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}
