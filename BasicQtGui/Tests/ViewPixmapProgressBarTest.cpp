/*
 * Paints ViewPixmap and ViewProgressBar items onto fresh images with Painted, then checks single
 * pixels with At or whole areas with Inked, where any non-white pixel counts as ink. The pixmap
 * tests check how a picture is scaled down and centred in its item, how the frame darkens only its
 * outermost pixels, and when nothing is drawn. The progress bar tests check how a value becomes a
 * number of filled cells and a percentage text, and how a text replaces the cells until the next
 * value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "CardTestSupport.h"
#include "ViewPixmap.h"
#include "ViewProgressBar.h"

namespace {

// Item coordinates map straight to pixels, so an item placed at (10, 20) paints from pixel (10,
// 20) on.
QImage Painted(ViewWidgetBase& item, int width, int height)
{
    QImage image = WhiteImage(width, height);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

// A QColor built from a QRgb is always opaque, so comparisons check only red, green and blue.
QColor At(const QImage& image, int px, int py)
{
    return QColor(image.pixel(px, py));
}

// Any pixel that is not white inside the rectangle.
bool Inked(const QImage& image, const QRect& area)
{
    // Both edges are inclusive: QRect(114, 0, 66, 40) scans columns 114 to 179 and rows 0 to 39,
    // and the scan stops at the first non-white pixel.
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int col = area.left(); col <= area.right(); ++col)
            if (At(image, col, row) != QColor(Qt::white))
                return true;
    return false;
}

QPixmap Filled(int width, int height, const QColor& colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

}  // namespace

TEST(ViewPixmap, FitsThePixmapIntoTheItemCentred)
{
    struct Case {
        QSize pixmap;
        QSizeF item;
        QRect drawn;  // relative to the item's corner
    };
    // 200x200 into 100x50 scales by 0.25 to 50x50, centred at x 25. 200x100 into 100x100 scales by
    // 0.5 to 100x50 at y 25. 40x20 keeps its size, which leaves (100-40)/2 = 30 and (50-20)/2 =
    // 15.
    const Case cases[] = {
        {{200, 200}, {100, 50}, {25, 0, 50, 50}},
        {{200, 100}, {100, 100}, {0, 25, 100, 50}},
        {{40, 20}, {100, 50}, {30, 15, 40, 20}},  // smaller: not enlarged
    };
    for (const Case& c : cases) {
        ViewPixmap item(nullptr);
        EXPECT_FALSE(item.contentFlag());
        item.setPixmap(Filled(c.pixmap.width(), c.pixmap.height(), Qt::red));
        EXPECT_TRUE(item.contentFlag());
        item.setPos(10, 20);
        item.setSize(float(c.item.width()), float(c.item.height()));
        const QImage image = Painted(item, 140, 140);
        const QRect drawn = c.drawn.translated(10, 20);
        // Red opposite corners and white one pixel past each edge fix the drawn rectangle exactly.
        EXPECT_EQ(At(image, drawn.left(), drawn.top()), QColor(Qt::red)) << c.drawn.x();
        EXPECT_EQ(At(image, drawn.right(), drawn.bottom()), QColor(Qt::red)) << c.drawn.x();
        EXPECT_EQ(At(image, drawn.left() - 1, drawn.center().y()), QColor(Qt::white));
        EXPECT_EQ(At(image, drawn.right() + 1, drawn.center().y()), QColor(Qt::white));
        EXPECT_EQ(At(image, drawn.center().x(), drawn.top() - 1), QColor(Qt::white));
        EXPECT_EQ(At(image, drawn.center().x(), drawn.bottom() + 1), QColor(Qt::white));
    }
}

TEST(ViewPixmap, FrameDarkensTheOutermostPixels)
{
    ViewPixmap item(new QPixmap(Filled(200, 200, Qt::red)), nullptr);
    EXPECT_TRUE(item.contentFlag());
    item.setPos(10, 20);
    item.setSize(100, 50);
    item.setFramed(true);
    // The pixmap shrinks to 50x50 at x 35 to 84 and y 20 to 69. So (35, 20) and (84, 69) are
    // opposite frame corners, (60, 45) is inside and (85, 45) is just outside.
    const QImage image = Painted(item, 140, 100);
    // (1, 1, 1) at alpha 160 over red.
    const QColor corner = At(image, 35, 20);
    // Red keeps 95/255 of its weight (255 * 95 / 255 = 95), plus under 1 from the frame colour,
    // which gives about 96.
    EXPECT_NEAR(corner.red(), 255 * 95 / 255 + 1, 2);
    // Red has no green, so green comes only from the frame's 1 at alpha 160.
    EXPECT_LE(corner.green(), 2);
    EXPECT_EQ(At(image, 84, 69).red(), corner.red());
    EXPECT_EQ(At(image, 60, 45), QColor(Qt::red));
    EXPECT_EQ(At(image, 85, 45), QColor(Qt::white));
}

TEST(ViewPixmap, NothingIsDrawnHiddenEmptyOrWithoutAPixmap)
{
    ViewPixmap item(nullptr);
    item.setPos(0, 0);
    item.setSize(50, 50);
    EXPECT_FALSE(Inked(Painted(item, 60, 60), QRect(0, 0, 60, 60)));
    item.replacePixmap(Filled(10, 10, Qt::blue));
    EXPECT_TRUE(Inked(Painted(item, 60, 60), QRect(0, 0, 60, 60)));
    item.setVisible(false);
    EXPECT_FALSE(Inked(Painted(item, 60, 60), QRect(0, 0, 60, 60)));
    item.setVisible(true);
    // A zero width alone stops drawing, even with a pixmap and a visible item.
    item.setSize(0, 50);
    EXPECT_FALSE(Inked(Painted(item, 60, 60), QRect(0, 0, 60, 60)));
    item.setSize(50, 50);
    // An empty pixmap still counts as content, yet it inks nothing.
    item.setPixmap(QPixmap());
    EXPECT_TRUE(item.contentFlag());
    EXPECT_FALSE(Inked(Painted(item, 60, 60), QRect(0, 0, 60, 60)));
}

TEST(ViewProgressBar, CellsAndPercentFollowTheValue)
{
    const QColor highlight =
        QApplication::palette().brush(QPalette::Active, QPalette::Highlight).color();
    // Filled cells are told apart from empty ones only by colour.
    ASSERT_NE(highlight, QColor(Qt::white));
    struct Case {
        const char* name;
        void (*set)(ViewProgressBar&);
        int cells;
        QString text;
        bool textRight;
    };
    // 0.55 fills 5 cells, not 6. 1.7 and -0.5 clamp to 10 and 0 cells. The int 150 keeps the text
    // 150% but fills no cell and draws no text to the right.
    const Case cases[] = {
        {"new", [](ViewProgressBar&) {}, 0, "0%", true},
        {"0.55", [](ViewProgressBar& b) { b.value(0.55f); }, 5, "55%", true},
        {"1.7", [](ViewProgressBar& b) { b.value(1.7f); }, 10, "100%", true},
        {"-0.5", [](ViewProgressBar& b) { b.value(-0.5f); }, 0, "0%", true},
        {"int 40", [](ViewProgressBar& b) { b.value(40); }, 4, "40%", true},
        {"int 150", [](ViewProgressBar& b) { b.value(150); }, 0, "150%", false},
        {"percent 30", [](ViewProgressBar& b) { b.setPercent(30); }, 3, "30%", true},
    };
    for (const Case& c : cases) {
        ViewProgressBar bar(nullptr);
        EXPECT_EQ(bar.width, 120);
        EXPECT_EQ(bar.height, 20);
        c.set(bar);
        EXPECT_TRUE(bar.hasValue) << c.name;
        EXPECT_EQ(bar.barText, c.text) << c.name;
        bar.setPos(10, 10);
        const QImage image = Painted(bar, 180, 40);
        // The frame: 10 cells of 10 pixels and 2, 20 high.
        EXPECT_EQ(At(image, 10, 10), QColor(Qt::black)) << c.name;
        EXPECT_EQ(At(image, 112, 29), QColor(Qt::black)) << c.name;
        for (int k = 0; k < 10; ++k) {
            // Cell k starts at x 12 + 10k, so cell 0 is sampled at x 16 and cell 9 at x 106.
            const QColor cell = At(image, 10 + 2 + 10 * k + 4, 20);
            EXPECT_EQ(cell, k < c.cells ? highlight : QColor(Qt::white)) << c.name << " cell " << k;
        }
        // Cells are 8 wide, 17 high, starting 2 pixels in.
        if (c.cells > 0) {
            EXPECT_EQ(At(image, 12, 12), highlight) << c.name;
            EXPECT_EQ(At(image, 19, 28), highlight) << c.name;
            // x 20 lies in the gap between cell 0 (12 to 19) and cell 1 (22 to 29).
            EXPECT_EQ(At(image, 20, 20), QColor(Qt::white)) << c.name;
            // A row of white, then the frame's bottom line (an outline of
            // 102 x 20 covers rows 10 to 30).
            EXPECT_EQ(At(image, 12, 29), QColor(Qt::white)) << c.name;
            EXPECT_EQ(At(image, 12, 30), QColor(Qt::black)) << c.name;
        }
        // The frame ends at x 112, so ink from x 114 on can only be the percentage text.
        EXPECT_EQ(Inked(image, QRect(114, 0, 66, 40)), c.textRight) << c.name;
    }
}

TEST(ViewProgressBar, TextReplacesTheCellsUntilTheNextValue)
{
    ViewProgressBar bar(nullptr);
    bar.value(0.8f);
    bar.setText(QStringLiteral("Wait"));
    EXPECT_FALSE(bar.hasValue);
    EXPECT_EQ(bar.barText, QStringLiteral("Wait"));
    bar.setPos(10, 10);
    bar.setSize(220, 24);
    QImage image = Painted(bar, 260, 40);
    // Centred in the frame (20 cells wide): ink near the middle, none at the
    // first cell or to the right of the frame.
    EXPECT_TRUE(Inked(image, QRect(90, 12, 60, 20)));
    EXPECT_FALSE(Inked(image, QRect(12, 12, 8, 20)));
    EXPECT_FALSE(Inked(image, QRect(214, 0, 46, 40)));

    // A new value brings the cells and percentage back: 0.2 fills 2 cells.
    bar.value(0.2f);
    image = Painted(bar, 260, 40);
    EXPECT_EQ(bar.barText, QStringLiteral("20%"));
    EXPECT_TRUE(Inked(image, QRect(12, 12, 8, 20)));
    EXPECT_TRUE(Inked(image, QRect(214, 0, 46, 40)));
    bar.setVisible(false);
    EXPECT_FALSE(Inked(Painted(bar, 260, 40), QRect(0, 0, 260, 40)));
}
