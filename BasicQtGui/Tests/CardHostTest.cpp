/*
 * Paints stacked document cards on a host widget and checks the result through the items'
 * positions and pixel by pixel. CardHost owns the cards and sizes itself to hold them. Its
 * paintEvent paints card 0 as the pattern, then every later card with card 0 passed as its
 * pattern, each inside a rectangle one pitch lower. Item positions are read after a paint, so each
 * test grabs or repaints before using them. Mouse events go to every button in the host's entry of
 * hostButtonRegistry, and the second test shows that only the button under the pointer clicks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "BaseCard.h"
#include "TestScreenshot.h"
#include "TextColumn.h"
#include "TextString.h"
#include "ViewButton.h"
#include "ViewPixmap.h"
#include "ViewProgressBar.h"

namespace {

// Cards are 380 by 92 pixels and start every 100 pixels, which leaves an 8-pixel gap between one
// card's bottom and the next card's top.
constexpr int cCardWidth = 380;
constexpr int cCardHeight = 92;
constexpr int cCardPitch = 100;

// Fills the whole 64 by 64 pixmap with a diagonal gradient from a lighter to a darker shade of the
// colour, so no pixel of the pixmap is left unpainted.
QPixmap Swatch(const QColor& colour)
{
    QPixmap pixmap(64, 64);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 64, 64);
    gradient.setColorAt(0, colour.lighter(160));
    gradient.setColorAt(1, colour.darker(160));
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

// A document card: a picture, a bold title, a column of details, a progress
// bar and two buttons in the bottom right corner. The content is set when
// the card is made; `arrangeItems` only anchors, so copies of a pattern card
// need no arrangement of their own.
class DocumentCard : public BaseCard {
public:
    // Each item is added with the host widget and cast to the class that matches the kind asked
    // for. The hue steps by 50 per card: card 2 gets 100 and card 5 gets 250, so neighbouring
    // cards differ.
    DocumentCard(QWidget* host, int number)
    {
        picture = static_cast<ViewPixmap*>(addItem(PixmapItem, host));
        title = static_cast<TextString*>(addItem(TextStringItem, host));
        details = static_cast<TextColumn*>(addItem(TextColumnItem, host));
        progress = static_cast<ViewProgressBar*>(addItem(ProgressBarItem, host));
        link = static_cast<ViewButton*>(addItem(ButtonItem, host));
        open = static_cast<ViewButton*>(addItem(ButtonItem, host));

        picture->setPixmap(Swatch(QColor::fromHsv(number * 50 % 360, 160, 200)));
        picture->setSize(48, 48);
        picture->setFramed(true);
        title->setText(QStringLiteral("Brochure %1 - spring collection").arg(number), true);
        title->setSize(160, 22);
        details->addLine(QStringLiteral("Pages: %1").arg(number + 2), 0);
        details->addLine(QStringLiteral("Ostrane: Demo Ostrane"), 1);
        details->addLine(QStringLiteral("A very long remark that does not fit the column"), 2);
        details->setSize(150, 66);
        // The list is a member of the card and is initialised before this body runs, so the
        // pointer handed to the details column stays valid for the card's whole life.
        details->setHighlight(&highlight, nullptr);
        // Card n shows n / 5: card 1 is at 0.2 and card 5 at 1.0, which is the fill the first test
        // counts in cells.
        progress->value(float(number) / 5);
        link->setButtonType(ViewButton::Link);
        link->setText(QStringLiteral("Details"));
        open->setButtonType(ViewButton::Rounded);
        open->setText(QStringLiteral("Open"));
        open->setSize(56, 20);
        cardText = QStringLiteral("Brochure %1").arg(number);
    }

    // Ignores the rectangle. Every position is an offset from a card edge or, where a second item
    // is given, from that item; the first test shows the Open button ending 10 pixels before the
    // link's left edge.
    void arrangeItems(const QRect&) override
    {
        setAnchor(picture, LeftEdge, 6, nullptr);
        setAnchor(picture, TopEdge, 6, nullptr);
        setAnchor(title, LeftEdge, 8, picture);
        setAnchor(title, TopEdge, 4, nullptr);
        setAnchor(details, LeftEdge, 8, picture);
        setAnchor(details, TopEdge, 2, nullptr);
        setAnchor(progress, RightEdge, 34, nullptr);
        setAnchor(progress, TopEdge, 8, nullptr);
        setAnchor(link, RightEdge, 10, nullptr);
        setAnchor(link, BottomEdge, 8, nullptr);
        setAnchor(open, RightEdge, 10, link);
        setAnchor(open, BottomEdge, 6, nullptr);
        setHorizontalLimit(title, progress);
    }

    QStringList highlight{QStringLiteral("ostrane")};
    ViewPixmap* picture;
    TextString* title;
    TextColumn* details;
    ViewProgressBar* progress;
    ViewButton* link;
    ViewButton* open;
};

// A widget that draws a pattern card and copies of it, and hands its mouse
// events to the buttons drawn on it.
class CardHost : public QWidget {
public:
    // Cards are numbered from 1. The size leaves 10 pixels to the left and right and 5 above the
    // first card: 5 cards give a 400 by 510 widget whose last card ends at y = 497. Mouse tracking
    // lets moves without a pressed button reach mouseMoveEvent, which the cursor checks rely on.
    explicit CardHost(int count)
    {
        for (int i = 0; i < count; ++i)
            cards.push_back(std::make_unique<DocumentCard>(this, i + 1));
        resize(cCardWidth + 20, count * cCardPitch + 10);
        setMouseTracking(true);
    }

    QRect cardRect(int index) const
    {
        // Example: index 2 gives the rectangle at (10, 205), 380 wide and 92 high.
        return QRect(10, 5 + index * cCardPitch, cCardWidth, cCardHeight);
    }

    std::vector<std::unique_ptr<DocumentCard>> cards;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (size_t i = 0; i < cards.size(); ++i) {
            painter.setPen(QColor(220, 220, 220));
            painter.drawRect(cardRect(int(i)));
            painter.setPen(Qt::black);
            // Card 0 is painted with no pattern and before any card that uses it as one.
            cards[i]->paint(&painter, cardRect(int(i)), i == 0 ? nullptr : cards[0].get());
        }
    }
    void mousePressEvent(QMouseEvent* event) override { forEachButton(&ViewButton::mousePress, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { forEachButton(&ViewButton::mouseRelease, event); }
    void mouseMoveEvent(QMouseEvent* event) override { forEachButton(&ViewButton::mouseMove, event); }

private:
    // Every button registered for this host gets the event through the member function pointer,
    // whichever card it belongs to.
    void forEachButton(void (ViewButton::*slot)(QMouseEvent*), QMouseEvent* event)
    {
        for (ViewButton* button : hostButtonRegistry().value(this))
            (button->*slot)(event);
    }
};

QColor At(const QImage& image, int px, int py)
{
    return QColor(image.pixel(px, py));
}

}  // namespace

TEST(CardHost, PaintsAPatternCardAndItsCopiesWithEveryItemKind)
{
    CardHost host(5);
    // Card index 3, brochure 4, is drawn without its progress bar; the loop below expects no
    // highlight where its cells would be.
    host.cards[3]->setItemWanted(host.cards[3]->progress, false);
    // Grabbing paints the host through paintEvent, and the item positions read below are the ones
    // that paint left in the cards.
    const QImage image = host.grab().toImage();
    SaveScreenshot(&host);

    // Filled progress cells are expected in the palette's active highlight colour.
    const QColor highlight =
        QApplication::palette().brush(QPalette::Active, QPalette::Highlight).color();
    DocumentCard& pattern = *host.cards[0];
    EXPECT_EQ(pattern.text(), QStringLiteral("Brochure 1"));
    for (int i = 0; i < 5; ++i) {
        DocumentCard& card = *host.cards[size_t(i)];
        const int dy = i * cCardPitch;
        // Every item lies where the pattern's does, moved down by the pitch.
        EXPECT_EQ(card.picture->x, pattern.picture->x);
        EXPECT_EQ(card.picture->y, pattern.picture->y + dy);
        EXPECT_EQ(card.open->x, pattern.open->x);
        EXPECT_EQ(card.open->y, pattern.open->y + dy);
        EXPECT_EQ(card.geometry(), host.cardRect(i));

        // Card i + 1 is at (i + 1) / 5: 2 cells per step of 0.2 (its first cell
        // lies 2 pixels inside the bar); none where the bar is not wanted.
        const int cellX = int(card.progress->x) + 2 + 4;
        const int cellY = int(card.progress->y) + 10;
        // Example: i = 2 is card 3 at 0.6, so cells 0 to 5 must be filled and 6 to 9 must not; i =
        // 4 fills all ten.
        const int filled = int(10 * (float(i + 1) / 5));
        if (i == 3) {
            EXPECT_FALSE(card.progress->isVisible());
            EXPECT_NE(At(image, cellX, cellY), highlight);
        } else {
            ASSERT_TRUE(card.progress->isVisible()) << i;
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(At(image, cellX + 10 * k, cellY) == highlight, k < filled)
                    << "card " << i << " cell " << k;
        }
        // The link's underline in its colour.
        bool linkInk = false;
        // The area reaches 2 pixels below the link's box, so an underline drawn just under it is
        // searched too.
        const QRect linkArea(int(card.link->x), int(card.link->y), int(card.link->width),
                             int(card.link->height) + 2);
        for (int row = linkArea.top(); row <= linkArea.bottom(); ++row)
            for (int col = linkArea.left(); col <= linkArea.right(); ++col)
                linkInk = linkInk || At(image, col, row) == QColor(75, 140, 230);
        EXPECT_TRUE(linkInk) << "card " << i;
        // The title, limited by the bar, fits beside it.
        EXPECT_TRUE(card.title->isVisible()) << "card " << i;
        // The picture's middle.
        EXPECT_NE(At(image, int(card.picture->x) + 24, int(card.picture->y) + 24),
                  QColor(Qt::white));
        // The button ends 10 pixels before the link, the link 10 before the edge.
        EXPECT_EQ(card.link->x + card.link->width, float(host.cardRect(i).right() + 1 - 10));
        EXPECT_EQ(card.open->x + card.open->width, card.link->x - 10);
    }
}

TEST(CardHost, ForwardedMouseEventsClickTheButtonOfTheCardUnderThePointer)
{
    CardHost host(3);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // repaint paints at once, so the buttons have their positions before the click points are
    // taken from them.
    host.repaint();
    // Spies on the Open buttons of two cards to show that a click reaches only the button under
    // the pointer, although every registered button is handed the event.
    QSignalSpy firstClicks(host.cards[0]->open, SIGNAL(click()));
    QSignalSpy thirdClicks(host.cards[2]->open, SIGNAL(click()));
    ViewButton* open = host.cards[2]->open;
    const QPoint middle(int(open->x + open->width / 2), int(open->y + open->height / 2));
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(thirdClicks.count(), 1);
    EXPECT_EQ(firstClicks.count(), 0);

    ViewButton* link = host.cards[1]->link;
    QTest::mouseMove(&host, QPoint(int(link->x + link->width / 2), int(link->y + link->height / 2)));
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    // (5, 5) lies left of every card, since each card starts at x = 10, so no button is under the
    // pointer.
    QTest::mouseMove(&host, QPoint(5, 5));
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
}
