// The pixmap renderer over the stand-in's offscreen drawing: the colour
// drawn is the colour of the pixmap (red and blue apart), and no surface
// for an empty size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "GQUIPixmapRenderer.h"

namespace {

void ExpectFilled(const QPixmap& pixmap, QRgb colour)
{
    // The pixmap takes the renderer's 10 by 10 size. The pixel ASSERT stops at the first wrong
    // pixel instead of reporting all 100.
    ASSERT_EQ(pixmap.size(), QSize(10, 10));
    const QImage image = pixmap.toImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(image.pixel(x, y), colour) << x << ',' << y;
}

TEST(GQUIPixmapRenderer, FilledColourBecomesThePixmap)
{
    QWidget widget;
    widget.resize(50, 50);
    QPixmap red, blue;
    {
        // The pixmap is read only after each renderer's scope has ended.
        GQUIPixmapRenderer renderer(&widget, &red, 10, 10, 0, 0);
        ASSERT_NE(renderer.GetDeviceContext(), nullptr);
        renderer.Fill(255, 0, 0);
    }
    ExpectFilled(red, qRgb(255, 0, 0));
    {
        GQUIPixmapRenderer renderer(&widget, &blue, 10, 10, 0, 0);
        // A blue fill is checked on its own because red and blue share no channel, so swapped
        // channels would show.
        renderer.Fill(0, 0, 255);
    }
    ExpectFilled(blue, qRgb(0, 0, 255));
    // The caller's own calls on the context show too.
    QPixmap mixed;
    {
        GQUIPixmapRenderer renderer(&widget, &mixed, 10, 10, 0, 0);
        renderer.Fill(0, 128, 0);
        // FillRect excludes the right and bottom edges. The rectangle {0, 0, 3, 2} paints x 0 to 2
        // and y 0 to 1, so (2,1) gets the brush colour while (3,1) and (2,2) keep the green fill.
        HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
        const RECT corner = {0, 0, 3, 2};
        FillRect(renderer.GetDeviceContext(), &corner, brush);
        DeleteObject(brush);
    }
    const QImage image = mixed.toImage();
    EXPECT_EQ(image.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(3, 1), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 128, 0));
}

TEST(GQUIPixmapRenderer, EmptySizeOrNoTargetMakesNoSurface)
{
    QWidget widget;
    QPixmap kept(3, 3);
    kept.fill(Qt::green);
    {
        // With a 0 by 0 size there is no device context. Fill is then a no-op, and the target
        // keeps its 3 by 3 green pixels.
        GQUIPixmapRenderer renderer(&widget, &kept, 0, 0, 0, 0);
        EXPECT_EQ(renderer.GetDeviceContext(), nullptr);
        renderer.Fill(255, 0, 0);
    }
    EXPECT_EQ(kept.size(), QSize(3, 3));
    EXPECT_EQ(kept.toImage().pixel(1, 1), qRgb(0, 255, 0));
    // A null target also gives no device context, even with a non-empty size.
    GQUIPixmapRenderer none(&widget, nullptr, 10, 10, 0, 0);
    EXPECT_EQ(none.GetDeviceContext(), nullptr);
}

}  // namespace
