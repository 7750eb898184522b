/*
 * Tests BaseCard layout through TestCard, whose arrange callback sets anchors and counts its
 * calls. setGeometry runs arrange, places each item from anchors on the card's edges or other
 * items, and hides items that overflow the card or a limit. Wanted, forced and linked visibility
 * rules then adjust what is shown. A card can instead copy a compatible pattern card's layout,
 * shifted to its own origin. The last test covers ItemSlot resizing, which keeps the aspect ratio
 * in size mode 1.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "CardTestSupport.h"
#include "ItemSlot.h"
#include "TextColumn.h"
#include "TextString.h"
#include "ViewButton.h"
#include "ViewPixmap.h"
#include "ViewProgressBar.h"

namespace {

// The usual card: 200 by 50 at the origin, so its right edge is 200 and its bottom edge is 50.
const QRect cCard(0, 0, 200, 50);

// A card with one plain item of the given size, anchored by `arrange`.
struct OneItemCard {
    TestCard card;
    ViewWidgetBase* item;

    OneItemCard(float width, float height,
                std::function<void(TestCard&, ViewWidgetBase*)> anchors)
        : item(card.addItem(BaseCard::PixmapItem, nullptr))
    {
        item->setSize(width, height);
        // The lambda captures this, so an OneItemCard that is copied or moved would still arrange
        // the original's item.
        card.arrange = [this, anchors](TestCard& c, const QRect&) { anchors(c, item); };
    }
    // The slot holding the item's layout state inside the card.
    ItemSlot* slot() const { return card.slotOf(item); }
};

// Anchors the item's left and top edges to the card's own edges.
void LeftTop(TestCard& card, ViewWidgetBase* item, float left, float top)
{
    card.setAnchor(item, BaseCard::LeftEdge, left, nullptr);
    card.setAnchor(item, BaseCard::TopEdge, top, nullptr);
}

}  // namespace

TEST(BaseCard, StartsEmptyWithANullRectangleAndQuietHooks)
{
    TestCard card;
    // A new card has a null geometry, no text and no items, and its extension hook returns false
    // for an arbitrary code.
    EXPECT_TRUE(card.geometry().isNull());
    EXPECT_TRUE(card.text().isEmpty());
    EXPECT_EQ(card.itemCount(), 0);
    EXPECT_FALSE(card.extensionHook(0x12345678));
    card.setText(QStringLiteral("Card"));
    EXPECT_EQ(card.text(), QStringLiteral("Card"));
}

TEST(BaseCard, AddItemMakesTheFiveItemKindsHiddenAndIndexedAndNothingElse)
{
    TestCard card;
    // Kinds 0 to 4 make a pixmap, button, progress bar, text column and text string, and each
    // item's index follows creation order.
    ViewWidgetBase* pixmap = card.addItem(0, nullptr);
    ViewWidgetBase* button = card.addItem(1, nullptr);
    ViewWidgetBase* bar = card.addItem(2, nullptr);
    ViewWidgetBase* column = card.addItem(3, nullptr);
    ViewWidgetBase* string = card.addItem(4, nullptr);
    EXPECT_NE(dynamic_cast<ViewPixmap*>(pixmap), nullptr);
    EXPECT_NE(qobject_cast<ViewButton*>(button), nullptr);
    EXPECT_NE(qobject_cast<ViewProgressBar*>(bar), nullptr);
    EXPECT_NE(qobject_cast<TextColumn*>(column), nullptr);
    EXPECT_NE(qobject_cast<TextString*>(string), nullptr);
    const ViewWidgetBase* all[] = {pixmap, button, bar, column, string};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i]->itemIndex, i);
        EXPECT_FALSE(all[i]->visible);
        EXPECT_EQ(card.slotOf(const_cast<ViewWidgetBase*>(all[i]))->item, all[i]);
    }
    // Kinds outside 0..4 return null and add no slot, leaving the count at 5.
    EXPECT_EQ(card.addItem(7, nullptr), nullptr);
    EXPECT_EQ(card.addItem(-1, nullptr), nullptr);
    EXPECT_EQ(card.itemCount(), 5);
}

TEST(BaseCard, LeftEdgeAnchorPlacesTheItemAndTheCardsRightEdgeLimitsIt)
{
    OneItemCard one(120, 20, [](TestCard& c, ViewWidgetBase* item) { LeftTop(c, item, 10, 5); });
    // setGeometry returns true after calling arrange once.
    EXPECT_TRUE(one.card.setGeometry(cCard, nullptr));
    EXPECT_EQ(one.card.arrangeCalls, 1);
    EXPECT_EQ(one.card.geometry(), cCard);
    EXPECT_EQ(one.item->x, 10);
    EXPECT_EQ(one.item->y, 5);
    EXPECT_FALSE(one.slot()->hidden);
    EXPECT_TRUE(one.item->isVisible());

    // Right edge 130 against the card's right edge at 100: 30 > 3.
    one.card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_EQ(one.item->x, 10);
    EXPECT_TRUE(one.slot()->hidden);
    EXPECT_FALSE(one.item->isVisible());

    // Up to 3 pixels beyond the limit still fit: 130 - 127 = 3.
    one.card.setGeometry(QRect(0, 0, 127, 50), nullptr);
    EXPECT_TRUE(one.item->isVisible());
    one.card.setGeometry(QRect(0, 0, 126, 50), nullptr);
    EXPECT_FALSE(one.item->isVisible());

    // The anchors measure from the card's own edges.
    one.card.setGeometry(QRect(40, 30, 200, 50), nullptr);
    // Offsets from the card's origin: 10 + 40 and 5 + 30.
    EXPECT_EQ(one.item->x, 50);
    EXPECT_EQ(one.item->y, 35);
    EXPECT_TRUE(one.item->isVisible());
}

TEST(BaseCard, VerticallyAnItemMustEndBeforeTheCardsBottom)
{
    struct Case {
        float top;
        bool shown;
    };
    // Bottom edge of the card: rect bottom + 1 = 50; an item 20 high.
    for (const Case& c : {Case{29, true}, Case{30, false}, Case{31, false}, Case{2, true}}) {
        OneItemCard one(50, 20, [&c](TestCard& card, ViewWidgetBase* item) {
            LeftTop(card, item, 10, c.top);
        });
        one.card.setGeometry(cCard, nullptr);
        EXPECT_EQ(one.item->y, c.top);
        EXPECT_EQ(one.item->isVisible(), c.shown) << "top " << c.top;
    }
}

TEST(BaseCard, OffsetsWithinOneAreFractionsOfTheSpan)
{
    struct Case {
        float offset;
        float x;
    };
    // Magnitudes up to 1 multiply the card's width 200, so 0.5 is 100 and -1 is -200, while 2 and
    // 1.5 are pixels; the top 0.2 of height 50 is 10.
    for (const Case& c : {Case{0.5f, 100}, Case{2, 2}, Case{0.25f, 50}, Case{1, 200},
                          Case{-1, -200}, Case{1.5f, 1.5f}}) {
        OneItemCard one(10, 10, [&c](TestCard& card, ViewWidgetBase* item) {
            LeftTop(card, item, c.offset, 0.2f);
        });
        one.card.setGeometry(cCard, nullptr);
        EXPECT_FLOAT_EQ(one.item->x, c.x) << "offset " << c.offset;
        EXPECT_FLOAT_EQ(one.item->y, 10) << "offset " << c.offset;
    }
}

TEST(BaseCard, RightAndBottomEdgesPlaceTheItemBeforeThem)
{
    struct Case {
        float distance;
        float x;
        float y;
    };
    // Distance 0 ends the item on the edge like any positive distance.
    for (const Case& c : {Case{0, 80, 30}, Case{10, 70, 20}, Case{0.1f, 60, 25}}) {
        OneItemCard one(120, 20, [&c](TestCard& card, ViewWidgetBase* item) {
            card.setAnchor(item, BaseCard::RightEdge, c.distance, nullptr);
            card.setAnchor(item, BaseCard::BottomEdge, c.distance, nullptr);
        });
        one.card.setGeometry(cCard, nullptr);
        EXPECT_FLOAT_EQ(one.item->x, c.x) << "distance " << c.distance;
        EXPECT_FLOAT_EQ(one.item->y, c.y) << "distance " << c.distance;
        // Anchoring the right and bottom edges leaves the left and top anchored flags false.
        EXPECT_FALSE(one.slot()->leftAnchored);
        EXPECT_FALSE(one.slot()->topAnchored);
        // Right and bottom anchored items are limited by the card's left and
        // top edges only.
        EXPECT_TRUE(one.item->isVisible()) << "distance " << c.distance;
    }
    // Ending on the right edge is inside the card.
    OneItemCard right(120, 20, [](TestCard& card, ViewWidgetBase* item) {
        card.setAnchor(item, BaseCard::RightEdge, 0, nullptr);
        card.setAnchor(item, BaseCard::TopEdge, 0, nullptr);
    });
    right.card.setGeometry(cCard, nullptr);
    EXPECT_EQ(right.item->x + right.item->width, 200);
    EXPECT_TRUE(right.item->isVisible());
    // Too wide for the card: its left edge passes the card's left edge.
    right.card.setGeometry(QRect(0, 0, 110, 50), nullptr);
    // The card is 110 wide and the item 120, so it starts at 110 - 120 = -10.
    EXPECT_EQ(right.item->x, -10);
    EXPECT_FALSE(right.item->isVisible());
}

TEST(BaseCard, AnchorsToOtherItemsMeasureFromTheirFacingEdges)
{
    TestCard card;
    ViewWidgetBase* a = card.addItem(0, nullptr);
    ViewWidgetBase* b = card.addItem(0, nullptr);
    ViewWidgetBase* c = card.addItem(0, nullptr);
    a->setSize(40, 10);
    b->setSize(30, 10);
    c->setSize(20, 10);
    card.arrange = [=](TestCard& k, const QRect&) {
        LeftTop(k, a, 10, 5);
        k.setAnchor(b, BaseCard::LeftEdge, 4, a);   // a's right edge + 4
        k.setAnchor(b, BaseCard::TopEdge, 2, a);    // a's bottom edge + 2
        k.setAnchor(c, BaseCard::RightEdge, 6, b);  // before b's left edge
        k.setAnchor(c, BaseCard::BottomEdge, 3, b); // above b's top edge
    };
    card.setGeometry(cCard, nullptr);
    // a ends at 10 + 40 = 50, plus 4 gives 54; a's bottom is 5 + 10 = 15, plus 2 gives 17.
    EXPECT_EQ(b->x, 54);
    EXPECT_EQ(b->y, 17);
    EXPECT_EQ(c->x, 54 - 6 - 20);
    EXPECT_EQ(c->y, 17 - 3 - 10);
}

TEST(BaseCard, ItemsWithoutBothAxesAnchoredAreNeverShown)
{
    // An item anchored on one axis only is placed nowhere and stays hidden.
    OneItemCard vertical(10, 10, [](TestCard& c, ViewWidgetBase* item) {
        c.setAnchor(item, BaseCard::TopEdge, 5, nullptr);
    });
    vertical.card.setGeometry(cCard, nullptr);
    EXPECT_TRUE(vertical.slot()->hidden);
    EXPECT_FALSE(vertical.item->isVisible());

    OneItemCard horizontal(10, 10, [](TestCard& c, ViewWidgetBase* item) {
        c.setAnchor(item, BaseCard::LeftEdge, 5, nullptr);
    });
    horizontal.card.setGeometry(cCard, nullptr);
    EXPECT_FALSE(horizontal.item->isVisible());

    OneItemCard invalidEdge(10, 10, [](TestCard& c, ViewWidgetBase* item) {
        c.setAnchor(item, BaseCard::TopEdge, 5, nullptr);
        // Edge value 4 is none of the four edges, so it does not set the horizontal anchor.
        c.setAnchor(item, 4, 5, nullptr);
    });
    invalidEdge.card.setGeometry(cCard, nullptr);
    EXPECT_FALSE(invalidEdge.slot()->horizontalSet);
    EXPECT_FALSE(invalidEdge.item->isVisible());
}

TEST(BaseCard, ForceVisibleShowsAnOverflowingItemAndUnwantedHidesAnyItem)
{
    OneItemCard one(120, 20, [](TestCard& c, ViewWidgetBase* item) { LeftTop(c, item, 10, 5); });
    // Forcing shows an item even though its slot still records the overflow as hidden.
    one.card.setForceVisible(one.item, true);
    one.card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_TRUE(one.slot()->hidden);
    EXPECT_TRUE(one.item->isVisible());

    // An unwanted item stays invisible even when it fits, and its slot is not marked hidden.
    one.card.setItemWanted(one.item, false);
    one.card.setGeometry(cCard, nullptr);
    EXPECT_FALSE(one.slot()->hidden);
    EXPECT_FALSE(one.item->isVisible());
    one.card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_FALSE(one.item->isVisible());

    // Clearing both flags brings back plain overflow hiding.
    one.card.setItemWanted(one.item, true);
    one.card.setForceVisible(one.item, false);
    one.card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_FALSE(one.item->isVisible());
}

TEST(BaseCard, ShowWhileHiddenFollowsAnEarlierItemsOverflow)
{
    TestCard card;
    ViewWidgetBase* a = card.addItem(0, nullptr);
    ViewWidgetBase* b = card.addItem(0, nullptr);
    a->setSize(120, 10);
    b->setSize(50, 10);
    card.arrange = [=](TestCard& k, const QRect&) {
        LeftTop(k, a, 10, 5);
        LeftTop(k, b, 10, 5);
        // b is shown only while a is hidden.
        k.showWhileHidden(b, a);
    };
    card.setGeometry(cCard, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // a's right edge 130 overflows 100, so b, which ends at 60, takes its place.
    card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    // Too narrow for either.
    card.setGeometry(QRect(0, 0, 50, 50), nullptr);
    // At 50 wide b ends 10 past the edge, beyond the 3-pixel allowance, so b hides too.
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST(BaseCard, ShowWhileVisibleFollowsAnEarlierItem)
{
    TestCard card;
    ViewWidgetBase* a = card.addItem(0, nullptr);
    ViewWidgetBase* b = card.addItem(0, nullptr);
    a->setSize(120, 10);
    b->setSize(50, 10);
    card.arrange = [=](TestCard& k, const QRect&) {
        LeftTop(k, a, 10, 5);
        LeftTop(k, b, 10, 20);
        // b follows a's visibility: it is shown only while a is visible.
        k.showWhileVisible(b, a);
    };
    card.setGeometry(cCard, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    // a overflows 100, so b is hidden even though its own right edge 60 fits.
    card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST(BaseCard, HideWhenShownHidesTheOtherOnlyWhileTheItemIsShown)
{
    TestCard card;
    ViewWidgetBase* kept = card.addItem(0, nullptr);
    ViewWidgetBase* item = card.addItem(0, nullptr);
    kept->setSize(20, 10);
    item->setSize(120, 10);
    card.arrange = [=](TestCard& k, const QRect&) {
        LeftTop(k, kept, 10, 5);
        LeftTop(k, item, 10, 20);
        // While item is shown it hides kept.
        k.hideWhenShown(item, kept);
    };
    // The item overflows: the other keeps its own visibility.
    card.setGeometry(QRect(0, 0, 100, 50), nullptr);
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(kept->isVisible());
    card.setGeometry(cCard, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(kept->isVisible());
}

TEST(BaseCard, LimitsAtOtherItemsHideAnItemThatReachesThem)
{
    struct Case {
        float otherLeft;
        bool shown;
    };
    // The item ends at 130; the other item's left edge is the limit.
    for (const Case& c : {Case{100, false}, Case{127, true}, Case{126, false}, Case{140, true}}) {
        TestCard card;
        ViewWidgetBase* item = card.addItem(0, nullptr);
        ViewWidgetBase* other = card.addItem(0, nullptr);
        item->setSize(120, 10);
        other->setSize(10, 10);
        card.arrange = [=](TestCard& k, const QRect&) {
            LeftTop(k, item, 10, 5);
            LeftTop(k, other, c.otherLeft, 5);
            // The other item's left edge replaces the card's right edge as the limit, with the
            // same 3-pixel allowance: 130 against 127 fits, against 126 it does not.
            k.setHorizontalLimit(item, other);
        };
        card.setGeometry(QRect(0, 0, 400, 50), nullptr);
        EXPECT_EQ(item->isVisible(), c.shown) << "other at " << c.otherLeft;
    }
    // Vertically: the other item's top, at least 1 pixel clear.
    for (const Case& c : {Case{25, false}, Case{26, true}}) {
        TestCard card;
        ViewWidgetBase* item = card.addItem(0, nullptr);
        ViewWidgetBase* other = card.addItem(0, nullptr);
        item->setSize(10, 20);
        other->setSize(10, 5);
        card.arrange = [=](TestCard& k, const QRect&) {
            LeftTop(k, item, 10, 5);
            // The item spans 5 to 25; a top of 25 touches it and hides it, while 26 leaves one
            // clear pixel.
            LeftTop(k, other, 30, c.otherLeft);
            k.setVerticalLimit(item, other);
        };
        card.setGeometry(QRect(0, 0, 400, 50), nullptr);
        EXPECT_EQ(item->isVisible(), c.shown) << "other at " << c.otherLeft;
    }
}

TEST(BaseCard, FillHeightSpansTheCardLessThreePixelsAtEitherEnd)
{
    OneItemCard one(40, 10, [](TestCard& c, ViewWidgetBase* item) {
        c.setAnchor(item, BaseCard::LeftEdge, 10, nullptr);
        // Fill height spans from the card's top + 3 to its bottom - 3: 50 - 6 = 44 high at y 3,
        // or, in an 80-high card at y 20, 74 high at 23.
        c.setFillHeight(item);
    });
    one.card.setGeometry(cCard, nullptr);
    EXPECT_EQ(one.item->y, 3);
    EXPECT_EQ(one.item->height, 44);
    EXPECT_TRUE(one.item->isVisible());
    one.card.setGeometry(QRect(0, 20, 200, 80), nullptr);
    EXPECT_EQ(one.item->y, 23);
    EXPECT_EQ(one.item->height, 74);

    // Size mode 1 keeps the aspect ratio: 40 x 10 becomes 176 x 44.
    OneItemCard ratio(40, 10, [](TestCard& c, ViewWidgetBase* item) {
        c.setAnchor(item, BaseCard::LeftEdge, 10, nullptr);
        c.setFillHeight(item);
    });
    // In size mode 1 the fill also scales the width: 40 / 10 * 44 = 176.
    ratio.item->setSizeMode(1);
    ratio.card.setGeometry(cCard, nullptr);
    EXPECT_EQ(ratio.item->height, 44);
    EXPECT_EQ(ratio.item->width, 176);
}

TEST(BaseCard, WidthFromReachesToTheOtherItemOrTheCardsFarEdge)
{
    TestCard card;
    ViewWidgetBase* item = card.addItem(0, nullptr);
    ViewWidgetBase* other = card.addItem(0, nullptr);
    ViewWidgetBase* toEdge = card.addItem(0, nullptr);
    ViewWidgetBase* fromRight = card.addItem(0, nullptr);
    item->setSize(20, 10);
    other->setSize(20, 10);
    toEdge->setSize(20, 10);
    fromRight->setSize(20, 10);
    card.arrange = [=](TestCard& k, const QRect&) {
        LeftTop(k, item, 10, 5);
        LeftTop(k, other, 150, 5);
        LeftTop(k, toEdge, 40, 20);
        k.setAnchor(fromRight, BaseCard::RightEdge, 10, nullptr);
        k.setAnchor(fromRight, BaseCard::TopEdge, 35, nullptr);
        // Width from a reference runs from the item's left edge to the other's left edge, or to
        // the card's far edge when null, less 3 pixels.
        k.setWidthFrom(item, other);
        k.setWidthFrom(toEdge, nullptr);
        k.setWidthFrom(fromRight, nullptr);
    };
    card.setGeometry(cCard, nullptr);
    EXPECT_EQ(item->width, 150 - 10 - 3);
    EXPECT_EQ(toEdge->width, 200 - 40 - 3);
    EXPECT_TRUE(card.slotOf(item)->widthFromReference);
    // A right-anchored item measures from its right edge back to the card's
    // left; its left edge follows the new width in the next pass.
    EXPECT_EQ(fromRight->width, 190 - 0 - 3);
    EXPECT_EQ(fromRight->x + fromRight->width, 190);
    EXPECT_FALSE(card.slotOf(fromRight)->leftAnchored);
}

TEST(BaseCard, FrameValuesLagOneLayoutBehind)
{
    OneItemCard one(50, 20, [](TestCard& c, ViewWidgetBase* item) { LeftTop(c, item, 10, 5); });
    one.card.setGeometry(QRect(0, 0, 200, 50), nullptr);
    EXPECT_EQ(one.item->x, 10);
    // layout with a moved rectangle returns true but first keeps the old frame values, leaving the
    // item at 10. The second call applies x 100, and neither call runs arrange again.
    EXPECT_TRUE(one.card.layout(QRect(100, 0, 200, 50), nullptr));
    EXPECT_EQ(one.item->x, 10);
    EXPECT_TRUE(one.card.layout(QRect(100, 0, 200, 50), nullptr));
    EXPECT_EQ(one.item->x, 110);
    EXPECT_EQ(one.card.arrangeCalls, 1);
}

TEST(BaseCard, PatternCardIsCopiedShiftedWithItsVisibility)
{
    // Builds count items of growing width, each 60 pixels right of and 10 below the last.
    auto build = [](TestCard& card, int count) {
        std::vector<ViewWidgetBase*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(card.addItem(0, nullptr));
            made.back()->setSize(40 + 10 * i, 10);
        }
        card.arrange = [made](TestCard& k, const QRect&) {
            for (size_t i = 0; i < made.size(); ++i)
                LeftTop(k, made[i], 10 + 60 * float(i), 5 + 10 * float(i));
        };
        return made;
    };
    TestCard pattern;
    const auto patternItems = build(pattern, 4);
    pattern.setGeometry(QRect(0, 0, 200, 50), nullptr);
    // The fourth item (190 + 70 = 260 wide) overflows the pattern.
    ASSERT_TRUE(pattern.slotOf(patternItems[3])->hidden);

    TestCard copy;
    const auto copyItems = build(copy, 4);
    // Wanted is per card: the copy hides item 1 even though the pattern shows it.
    copy.setItemWanted(copyItems[1], false);
    // Copying from a pattern skips arrange and gives each item the pattern item's size and
    // position, shifted by the new origin 30,100.
    EXPECT_TRUE(copy.setGeometry(QRect(30, 100, 200, 50), &pattern));
    EXPECT_EQ(copy.arrangeCalls, 0);
    EXPECT_EQ(copy.geometry(), QRect(30, 100, 200, 50));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copyItems[i]->x, patternItems[i]->x + 30) << i;
        EXPECT_EQ(copyItems[i]->y, patternItems[i]->y + 100) << i;
        EXPECT_EQ(copyItems[i]->width, patternItems[i]->width) << i;
        EXPECT_EQ(copyItems[i]->height, patternItems[i]->height) << i;
    }
    EXPECT_TRUE(copyItems[0]->isVisible());
    EXPECT_FALSE(copyItems[1]->isVisible()) << "not wanted on this card";
    EXPECT_TRUE(copyItems[2]->isVisible());
    EXPECT_FALSE(copyItems[3]->isVisible()) << "hidden on the pattern";

    // A three-item card is not compatible with the four-item pattern; layout and setGeometry then
    // return false and leave its items as they were.
    TestCard other;
    const auto otherItems = build(other, 3);
    otherItems[0]->setPos(7, 8);
    EXPECT_FALSE(other.isCompatible(&pattern));
    EXPECT_FALSE(other.layout(QRect(30, 100, 200, 50), &pattern));
    EXPECT_FALSE(other.setGeometry(QRect(30, 100, 200, 50), &pattern));
    EXPECT_EQ(otherItems[0]->x, 7);
    EXPECT_EQ(otherItems[0]->y, 8);
    EXPECT_FALSE(otherItems[0]->isVisible());
    // A null pattern is not compatible either.
    EXPECT_FALSE(other.isCompatible(nullptr));
}

TEST(BaseCard, ItemsOfAnotherCardAndMissingOthersChangeNothing)
{
    TestCard mine;
    TestCard theirs;
    ViewWidgetBase* own = mine.addItem(0, nullptr);
    ViewWidgetBase* foreign = theirs.addItem(0, nullptr);
    // Both items have index 0, so the card has to tell them apart by more than the index.
    ASSERT_EQ(own->itemIndex, foreign->itemIndex);
    own->setSize(20, 10);
    foreign->setSize(20, 10);
    foreign->setPos(3, 4);
    mine.arrange = [=](TestCard& k, const QRect&) {
        k.setAnchor(foreign, BaseCard::LeftEdge, 10, nullptr);
        k.setAnchor(foreign, BaseCard::TopEdge, 10, nullptr);
        k.setAnchor(own, BaseCard::TopEdge, 10, nullptr);
        k.setAnchor(own, BaseCard::LeftEdge, 10, foreign);
        k.setForceVisible(foreign, true);
        k.setWidthFrom(own, foreign);
        k.setHorizontalLimit(own, nullptr);
        k.showWhileHidden(own, nullptr);
        k.setFillHeight(nullptr);
    };
    // Each call naming the foreign item or null is ignored. The foreign item keeps 3,4, and own
    // gets no horizontal anchor, so it stays hidden.
    mine.setGeometry(cCard, nullptr);
    EXPECT_EQ(foreign->x, 3);
    EXPECT_EQ(foreign->y, 4);
    EXPECT_FALSE(mine.slotOf(own)->horizontalSet);
    EXPECT_FALSE(mine.slotOf(own)->forceVisible);
    EXPECT_FALSE(mine.slotOf(own)->widthFromReference);
    EXPECT_FALSE(own->isVisible());
    EXPECT_EQ(mine.slotOf(foreign), nullptr);
}

TEST(BaseCard, PaintLaysOutAndPaintsEveryItemWithThePaintersFontHeight)
{
    TestCard card;
    auto* bar = static_cast<ViewProgressBar*>(card.addItem(BaseCard::ProgressBarItem, nullptr));
    // The second bar is never anchored, so it stays hidden and unpainted.
    auto* unplaced = static_cast<ViewProgressBar*>(card.addItem(BaseCard::ProgressBarItem, nullptr));
    card.arrange = [=](TestCard& k, const QRect&) { LeftTop(k, bar, 10, 5); };
    QImage image = WhiteImage(200, 50);
    QPainter painter(&image);
    // paint lays out the card first and records the painter's font height.
    card.paint(&painter, cCard, nullptr);
    EXPECT_EQ(card.lastFontHeight, painter.fontMetrics().height());
    painter.end();
    EXPECT_EQ(card.arrangeCalls, 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(unplaced->isVisible());
    // The bar's frame at (10, 5); nothing where the unplaced bar sits (0, 0).
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
    // A null painter returns before any layout, so arrange has still run only once.
    card.paint(nullptr, cCard, nullptr);
    EXPECT_EQ(card.arrangeCalls, 1);
}

TEST(ItemSlot, SizeChangesKeepTheAspectRatioInSizeModeOne)
{
    QWidget host;
    auto* item = new TextString(&host);
    ItemSlot slot(item);
    EXPECT_FALSE(item->visible);
    slot.fillHeight = true;
    // Setting both sizes turns fill height off.
    slot.setItemSize(100, 20);
    EXPECT_FALSE(slot.fillHeight);
    // In the default size mode a height change leaves the width at 100.
    slot.setItemHeight(40);
    EXPECT_EQ(item->width, 100);
    item->setSizeMode(1);
    // Mode 1 scales width with height: 100x40 set to height 10 gives width 25, and width 50 then
    // gives height 20.
    slot.setItemHeight(10);
    EXPECT_EQ(item->width, 25);
    EXPECT_EQ(item->height, 10);
    slot.setItemWidth(50);
    EXPECT_EQ(item->height, 20);
    slot.fillHeight = true;
    // A fixed height also clears fill height and, in mode 1, scales the width: 50x20 set to height
    // 40 gives width 100.
    slot.setFixedItemHeight(40);
    EXPECT_FALSE(slot.fillHeight);
    EXPECT_EQ(item->width, 100);
}
