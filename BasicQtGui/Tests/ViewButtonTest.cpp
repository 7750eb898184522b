/*
 * Checks the shared item base through ViewPixmap, then ViewButton's click, hover, tool tip, cursor
 * and painting rules. Items are driven directly with QMouseEvents built by Mouse and painted into
 * images whose pixels the tests read back. A click needs a press and a release both inside the
 * item while it is visible and enabled; updateHover tracks hovered and pressedInside between them.
 * Buttons are listed per host in hostButtonRegistry, and a link's mouseMove walks that list to
 * choose the host's cursor.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

#include "CardTestSupport.h"
#include "ViewButton.h"
#include "ViewPixmap.h"

namespace {

QMouseEvent Mouse(QEvent::Type type, float px, float py)
{
    // Every event reports the left button held, with no modifiers; positions are QPointF so
    // fractional points can probe the strict borders.
    return QMouseEvent(type, QPointF(px, py), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

// A button at (10, 10), 50 x 15.
std::unique_ptr<ViewButton> PlacedButton(QWidget* host, int type)
{
    // Left at the default 50 x 15, so the button covers x 10 to 60 and y 10 to 25.
    auto button = std::make_unique<ViewButton>(QStringLiteral("Open"), host);
    button->setButtonType(type);
    button->setPos(10, 10);
    return button;
}

bool HasColour(const QImage& image, const QColor& colour)
{
    // Needs an exact match on at least one pixel; antialiased edges blend, so the test relies on
    // some pixel carrying the pure colour.
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col)
            if (QColor(image.pixel(col, row)) == colour)
                return true;
    return false;
}

}  // namespace

TEST(ViewWidgetBase, StartsVisibleEnabledAndUnplaced)
{
    QWidget host;
    ViewPixmap item(&host);
    // The host is stored in its own field and is not made the QObject parent.
    EXPECT_EQ(item.host, &host);
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(item.itemIndex, -1);
    EXPECT_EQ(item.sizeMode, 0);
    // The base item has no highlight support and returns false.
    EXPECT_FALSE(item.setHighlightWords(nullptr));
    item.setSize(12.9f, -3.7f);
    // setSize truncates toward zero and keeps negative sizes: 12.9 becomes 12 and -3.7 becomes -3.
    EXPECT_EQ(item.size(), QSize(12, -3));
}

TEST(ViewWidgetBase, AlignToCopiesPositionShiftedAndSizeUnlessASlaveColumn)
{
    ViewPixmap pattern(nullptr);
    pattern.setPos(5, 6);
    pattern.setSize(70, 20);
    ViewPixmap item(nullptr);
    // Without a pattern nothing changes and the call returns false.
    EXPECT_FALSE(item.alignTo(nullptr, 1, 1));
    EXPECT_TRUE(item.alignTo(&pattern, 100, -2));
    // The offsets are added to the pattern's position: 5 + 100 = 105 and 6 - 2 = 4.
    EXPECT_EQ(item.x, 105);
    EXPECT_EQ(item.y, 4);
    EXPECT_EQ(item.width, 70);
    EXPECT_EQ(item.height, 20);
    ViewPixmap slave(nullptr);
    // A slave column takes the position but keeps its own size.
    slave.slaveColumn = true;
    slave.setSize(3, 4);
    EXPECT_TRUE(slave.alignTo(&pattern, 0, 0));
    EXPECT_EQ(slave.x, 5);
    EXPECT_EQ(slave.width, 3);
    EXPECT_EQ(slave.height, 4);
}

TEST(ViewWidgetBase, UpdateHoverUsesStrictBoundsAndReportsChanges)
{
    ViewPixmap item(nullptr);
    item.setPos(10, 10);
    item.setSize(50, 15);
    struct Step {
        float px, py;
        bool changed, hovered;
    };
    // Inside means 10 < x < 60 and 10 < y < 25; the result is true only when hovered flips.
    const Step steps[] = {
        {10, 12, false, false},  // on the left border: outside
        {10.5f, 12, true, true}, {30, 20, false, true},
        {60, 20, true, false},   // on the right border
        {30, 25, false, false},  // on the bottom border
        {30, 24.9f, true, true}, {5, 5, true, false},
    };
    for (const Step& s : steps) {
        QMouseEvent move = Mouse(QEvent::MouseMove, s.px, s.py);
        EXPECT_EQ(item.updateHover(&move), s.changed) << s.px << "," << s.py;
        EXPECT_EQ(item.hovered, s.hovered) << s.px << "," << s.py;
    }
    // A press that started on the item marks it pressed inside while over it.
    item.pressed = true;
    QMouseEvent in = Mouse(QEvent::MouseMove, 30, 20);
    item.updateHover(&in);
    EXPECT_TRUE(item.pressedInside);
    QMouseEvent out = Mouse(QEvent::MouseMove, 90, 20);
    EXPECT_TRUE(item.updateHover(&out));
    EXPECT_FALSE(item.pressedInside);
    // Leaving clears pressedInside but not pressed, so coming back inside before the release can
    // still click.
    EXPECT_TRUE(item.pressed);
}

TEST(ViewButton, ClickNeedsPressAndReleaseInsideWhileVisibleAndEnabled)
{
    QWidget host;
    auto button = PlacedButton(&host, ViewButton::FramedText);
    QSignalSpy clicks(button.get(), SIGNAL(click()));

    // Both events use y = 15, inside the button's height.
    auto pressRelease = [&](float pressX, float releaseX) {
        QMouseEvent press = Mouse(QEvent::MouseButtonPress, pressX, 15);
        button->mousePress(&press);
        QMouseEvent release = Mouse(QEvent::MouseButtonRelease, releaseX, 15);
        button->mouseRelease(&release);
    };
    // Press inside, move out, release outside: nothing.
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, 20, 15);
    button->mousePress(&press);
    EXPECT_TRUE(button->pressed);
    EXPECT_TRUE(button->pressedInside);
    QMouseEvent move = Mouse(QEvent::MouseMove, 100, 15);
    button->updateHover(&move);
    EXPECT_FALSE(button->pressedInside);
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, 100, 15);
    button->mouseRelease(&release);
    // The release cleared pressed although no click was sent.
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button->pressed);

    pressRelease(20, 30);
    EXPECT_EQ(clicks.count(), 1);
    // Release inside without a press inside.
    pressRelease(5, 30);
    EXPECT_EQ(clicks.count(), 1);
    button->setVisible(false);
    pressRelease(20, 30);
    EXPECT_EQ(clicks.count(), 1);
    button->setVisible(true);
    // Disabling also leaves pressed and hovered false after the same press and release.
    button->enabled = false;
    pressRelease(20, 30);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(button->hovered);
}

TEST(ViewButton, ToolTipsComeFromInsideOnly)
{
    QWidget host;
    auto button = PlacedButton(&host, ViewButton::FramedText);
    button->setToolTipText(QStringLiteral("Opens the file"));
    QSignalSpy tips(button.get(), SIGNAL(toolTipStr(QString)));
    button->toolTip(20, 15);
    // x = 61 lies past the right edge at 60.
    button->toolTip(61, 15);
    QMouseEvent over = Mouse(QEvent::MouseMove, 20, 15);
    button->mouseMove(&over);
    QMouseEvent away = Mouse(QEvent::MouseMove, 90, 15);
    button->mouseMove(&away);
    // Of the four calls exactly two emit: the inside tool tip with its text, then an empty string.
    ASSERT_EQ(tips.count(), 2);
    EXPECT_EQ(tips.at(0).at(0).toString(), QStringLiteral("Opens the file"));
    EXPECT_EQ(tips.at(1).at(0).toString(), QString());
}

TEST(ViewButton, AnyEnabledLinkOfTheHostShowsThePointingHand)
{
    QWidget host;
    auto first = PlacedButton(&host, ViewButton::Link);
    auto second = PlacedButton(&host, ViewButton::Link);
    second->setPos(100, 10);
    auto framed = PlacedButton(&host, ViewButton::FramedText);
    framed->setPos(200, 10);
    QWidget otherHost;
    auto elsewhere = PlacedButton(&otherHost, ViewButton::Link);
    elsewhere->setPos(300, 10);
    // Counts first, second and framed on this host; elsewhere is listed under the other host.
    ASSERT_EQ(hostButtonRegistry().value(&host).size(), 3);

    struct Case {
        float px;
        Qt::CursorShape shape;
    };
    // 20 is over first and 120 over second; 80 lies between them, 220 is over the framed button,
    // and 320 is over the other host's link, none of which gives the hand.
    for (const Case& c : {Case{20, Qt::PointingHandCursor}, Case{120, Qt::PointingHandCursor},
                          Case{80, Qt::ArrowCursor}, Case{220, Qt::ArrowCursor},
                          Case{320, Qt::ArrowCursor}}) {
        // The cursor is reset before each move, so a shape that was not set would read back as the
        // wait cursor.
        host.setCursor(Qt::WaitCursor);
        QMouseEvent move = Mouse(QEvent::MouseMove, c.px, 15);
        first->mouseMove(&move);
        EXPECT_EQ(host.cursor().shape(), c.shape) << c.px;
    }
    // A disabled link no longer shows the hand even while the pointer is over it.
    second->enabled = false;
    QMouseEvent overSecond = Mouse(QEvent::MouseMove, 120, 15);
    first->mouseMove(&overSecond);
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);

    // Only links set the cursor.
    host.setCursor(Qt::WaitCursor);
    QMouseEvent overFirst = Mouse(QEvent::MouseMove, 20, 15);
    framed->mouseMove(&overFirst);
    EXPECT_EQ(host.cursor().shape(), Qt::WaitCursor);

    second.reset();
    // Destroying a button removes it from its host's list.
    EXPECT_EQ(hostButtonRegistry().value(&host).size(), 2);
    first.reset();
    framed.reset();
    EXPECT_TRUE(hostButtonRegistry().contains(&host));
    // The host keeps its key with an empty list after its last button goes.
    EXPECT_TRUE(hostButtonRegistry().value(&host).isEmpty());
}

TEST(ViewButton, ALinkTakesItsTextsSizeInTheDefaultFont)
{
    ViewButton link(nullptr);
    EXPECT_EQ(link.width, 50);
    EXPECT_EQ(link.height, 15);
    link.setText(QStringLiteral("not a link yet"));
    // setText does not resize a button that is not a link.
    EXPECT_EQ(link.width, 50);
    link.setButtonType(ViewButton::Link);
    link.setText(QStringLiteral("Show details"));
    const QFontMetrics metrics{QFont()};
    // A link resizes to its text measured in the default font.
    EXPECT_EQ(link.width, metrics.horizontalAdvance(QStringLiteral("Show details")));
    EXPECT_EQ(link.height, metrics.height());
    EXPECT_EQ(link.buttonText, QStringLiteral("Show details"));
}

TEST(ViewButton, LinksDrawInBlueOrInGreyWhenDisabled)
{
    QWidget host;
    auto link = PlacedButton(&host, ViewButton::Link);
    link->setSize(80, 20);
    QImage enabled = WhiteImage(120, 40);
    {
        QPainter painter(&enabled);
        link->paint(&painter);
    }
    // Enabled links draw in this blue; the disabled grey must not appear.
    EXPECT_TRUE(HasColour(enabled, QColor(75, 140, 230)));
    EXPECT_FALSE(HasColour(enabled, QColor(200, 200, 200)));

    link->enabled = false;
    QImage disabled = WhiteImage(120, 40);
    {
        QPainter painter(&disabled);
        link->paint(&painter);
        // The painter's pen and font are given back.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
        EXPECT_FALSE(painter.font().underline());
    }
    EXPECT_TRUE(HasColour(disabled, QColor(200, 200, 200)));
    EXPECT_FALSE(HasColour(disabled, QColor(75, 140, 230)));
    QSignalSpy clicks(link.get(), SIGNAL(click()));
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, 20, 15);
    link->mousePress(&press);
    // The press event serves as the release too; a disabled link still gives no click.
    link->mouseRelease(&press);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ViewButton, FramedAndPixmapButtonsOutlineTheirRectangle)
{
    QWidget host;
    auto framed = PlacedButton(&host, ViewButton::FramedText);
    QImage image = WhiteImage(80, 40);
    {
        QPainter painter(&image);
        framed->paint(&painter);
    }
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::black));
    // The outline passes through (10, 10) and (60, 25), that is x + width and y + height, while
    // (9, 9) stays white.
    EXPECT_EQ(QColor(image.pixel(60, 25)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(9, 9)), QColor(Qt::white));
    // Pressed inside: the rectangle grown by one is outlined too.
    framed->pressedInside = true;
    image = WhiteImage(80, 40);
    {
        QPainter painter(&image);
        framed->paint(&painter);
    }
    EXPECT_EQ(QColor(image.pixel(9, 9)), QColor(Qt::black));
    // With drawFrame off, a framed button draws no outline.
    framed->drawFrame = false;
    image = WhiteImage(80, 40);
    {
        QPainter painter(&image);
        framed->paint(&painter);
    }
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));

    QPixmap green(5, 5);
    green.fill(Qt::green);
    ViewButton picture(&green, &host);
    picture.setButtonType(ViewButton::PixmapButton);
    picture.setPos(10, 10);
    picture.setSize(20, 20);
    image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        picture.paint(&painter);
    }
    // The 5 x 5 pixmap is scaled to the 20 x 20 button, filling columns and rows 10 to 29.
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(29, 29)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(30, 30)), QColor(Qt::white));
    picture.setVisible(false);
    image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        picture.paint(&painter);
    }
    // A hidden button paints nothing.
    EXPECT_EQ(QColor(image.pixel(15, 15)), QColor(Qt::white));
}

TEST(ViewButton, RoundedButtonGrowsByOneWhileHovered)
{
    QWidget host;
    auto rounded = PlacedButton(&host, ViewButton::Rounded);
    rounded->setSize(60, 20);
    auto paintRow = [&rounded]() {
        QImage image = WhiteImage(90, 40);
        QPainter painter(&image);
        rounded->paint(&painter);
        painter.end();
        return image;
    };
    // The antialiased outline straddles the top edge: rows 9 and 10 for the
    // rectangle, 8 and 9 for the one grown by 1.
    const QImage plain = paintRow();
    EXPECT_NE(QColor(plain.pixel(40, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(plain.pixel(40, 8)), QColor(Qt::white));
    rounded->hovered = true;
    const QImage hovered = paintRow();
    EXPECT_NE(QColor(hovered.pixel(40, 8)), QColor(Qt::white));
    // Pressed inside it is drawn in its own rectangle again.
    rounded->pressedInside = true;
    EXPECT_EQ(QColor(paintRow().pixel(40, 8)), QColor(Qt::white));
}
