/*
 * BaseCard owns a list of ItemSlot records, each wrapping one view item made by addItem, and lays
 * them out inside a card rectangle. The set* methods wire each slot's four edge anchors either to
 * the card's frame anchors or to another item's opposite edge, so that laying out a slot resolves
 * positions along that chain. setGeometry stores the rectangle and then does one of two things: it
 * copies places from a compatible pattern card, matching items by index, or it arranges and lays
 * out afresh. paint runs beginPaint and setGeometry, then paints the items in insertion order.
 */
#include "BaseCard.h"

#include <QPainter>

#include <cmath>

#include "ItemSlot.h"
#include "TextColumn.h"
#include "TextString.h"
#include "ViewButton.h"
#include "ViewPixmap.h"
#include "ViewProgressBar.h"

namespace {

// setFillHeight keeps the item 3 pixels below the card's top.
constexpr float cFillTop = 3;

}  // namespace

BaseCard::BaseCard() : QObject(nullptr) {}

// The card owns every slot that addItem created.
BaseCard::~BaseCard()
{
    for (ItemSlot* slot : items)
        delete slot;
}

ItemSlot* BaseCard::slotOf(ViewWidgetBase* item) const
{
    // Finds the slot in constant time through the index addItem stored in the item. A null item or
    // an out-of-range index gives null. So does an index taken from another card's item, because
    // that slot holds a different pointer.
    if (!item || item->itemIndex < 0 || item->itemIndex >= itemCount())
        return nullptr;
    ItemSlot* slot = items[size_t(item->itemIndex)];
    return slot->item == item ? slot : nullptr;
}

void BaseCard::paint(QPainter* painter, const QRect& rect, BaseCard* pattern)
{
    // A null painter paints nothing and also leaves the layout untouched.
    if (!painter)
        return;
    beginPaint(painter->fontMetrics().height());
    setGeometry(rect, pattern);
    for (ItemSlot* slot : items)
        slot->item->paint(painter);
}

void BaseCard::layoutFresh(const QRect& rect)
{
    // Right and bottom use right()+1 and bottom()+1 because QRect's right and bottom are the last
    // pixel inside: left 10 with width 100 gives edges 10 and 110.
    frameAnchors[LeftEdge].setOffset(float(rect.left()));
    frameAnchors[RightEdge].setOffset(float(rect.right() + 1));
    frameAnchors[TopEdge].setOffset(float(rect.top()));
    frameAnchors[BottomEdge].setOffset(float(rect.bottom() + 1));
    for (ItemSlot* slot : items) {
        slot->frame = frameAnchors;
        slot->layout();
    }
}

bool BaseCard::layoutFromPattern(const QRect& rect, BaseCard* pattern)
{
    if (!isCompatible(pattern))
        return false;
    // isCompatible only checks counts, so items are matched purely by position. Each item takes
    // its pattern twin's place shifted by the distance between the two cards' top-left corners: a
    // pattern at (0,0) and this card at (0,40) move every item 40 down.
    const QPoint shift = rect.topLeft() - pattern->geometry().topLeft();
    for (size_t i = 0; i < items.size(); ++i) {
        ViewWidgetBase* item = items[i]->item;
        // An item shows only if the pattern's slot is not hidden and this card still wants it.
        item->setVisible(!pattern->items[i]->hidden && items[i]->wanted);
        item->alignTo(pattern->items[i]->item, shift.x(), shift.y());
    }
    return true;
}

bool BaseCard::layout(const QRect& rect, BaseCard* pattern)
{
    if (pattern)
        return layoutFromPattern(rect, pattern);
    layoutFresh(rect);
    return true;
}

bool BaseCard::isCompatible(BaseCard* other)
{
    // A null card is never compatible.
    return other && other->items.size() == items.size();
}

ViewWidgetBase* BaseCard::addItem(int type, QWidget* host)
{
    ViewWidgetBase* item = nullptr;
    switch (type) {
    case PixmapItem: item = new ViewPixmap(host); break;
    case ButtonItem: item = new ViewButton(host); break;
    case ProgressBarItem: item = new ViewProgressBar(host); break;
    case TextColumnItem: item = new TextColumn(host); break;
    case TextStringItem: item = new TextString(host); break;
    // An unknown type adds nothing and returns null.
    default: return nullptr;
    }
    items.push_back(new ItemSlot(item));
    // The index equals the item's position in items, which slotOf relies on.
    item->itemIndex = itemCount() - 1;
    return item;
}

void BaseCard::setItemWanted(ViewWidgetBase* item, bool wanted)
{
    if (ItemSlot* slot = slotOf(item))
        slot->wanted = wanted;
}

void BaseCard::setHorizontalLimit(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    ItemSlot* otherSlot = slotOf(other);
    if (slot && otherSlot)
        slot->horizontalLimit = slot->leftAnchored ? &otherSlot->left : &otherSlot->right;
}

void BaseCard::setVerticalLimit(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    ItemSlot* otherSlot = slotOf(other);
    if (slot && otherSlot)
        slot->verticalLimit = slot->topAnchored ? &otherSlot->top : &otherSlot->bottom;
}

void BaseCard::showWhileVisible(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    // Unlike the anchor setters, the other item here only has to be non-null; it need not belong
    // to this card.
    if (slot && other)
        slot->showWhileVisibleItem = other;
}

void BaseCard::showWhileHidden(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    if (slot && other)
        slot->showWhileHiddenItem = other;
}

void BaseCard::hideWhenShown(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    if (slot && other)
        slot->hideWhenShownItem = other;
}

void BaseCard::setAnchor(ViewWidgetBase* item, int edge, float offset, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    ItemSlot* otherSlot = slotOf(other);
    // When another item is given it must belong to this card, and the edge then chains to that
    // item's opposite edge; otherwise it chains to the card's own frame edge. An edge outside
    // LeftEdge..BottomEdge is ignored.
    if (!slot || (other && !otherSlot) || edge < LeftEdge || edge > BottomEdge)
        return;
    // Right and bottom edges measure toward the card's inside: their distance
    // is negated, and distance 0 becomes a negative zero, so that the item
    // lies before the edge (Anchor::measuresBackward). Left and top edges
    // take a zero as positive whatever its sign.
    const float inward = -offset;
    const float outward = offset == 0 ? 0.0f : offset;
    // Each case binds one edge and makes the opposite edge follow it by the item's size. Each also
    // resets the limit in that direction to the far frame edge and marks the direction as set.
    switch (edge) {
    case LeftEdge:
        slot->left.bindOutput(&item->x);
        slot->left.setOffset(outward);
        slot->left.target = otherSlot ? &otherSlot->right : &frameAnchors[LeftEdge];
        slot->right.target = &slot->left;
        slot->right.bindSize(&item->width);
        slot->leftAnchored = true;
        slot->horizontalLimit = &frameAnchors[RightEdge];
        slot->horizontalSet = true;
        break;
    case RightEdge:
        slot->right.setOffset(inward);
        slot->right.target = otherSlot ? &otherSlot->left : &frameAnchors[RightEdge];
        slot->left.target = &slot->right;
        slot->left.bindOutput(&item->x);
        slot->left.bindSize(&item->width);
        slot->leftAnchored = false;
        slot->horizontalLimit = &frameAnchors[LeftEdge];
        slot->horizontalSet = true;
        break;
    case TopEdge:
        slot->top.bindOutput(&item->y);
        slot->top.setOffset(outward);
        slot->top.target = otherSlot ? &otherSlot->bottom : &frameAnchors[TopEdge];
        slot->bottom.target = &slot->top;
        slot->bottom.bindSize(&item->height);
        slot->topAnchored = true;
        slot->verticalLimit = &frameAnchors[BottomEdge];
        slot->verticalSet = true;
        break;
    case BottomEdge:
        slot->bottom.setOffset(inward);
        slot->bottom.target = otherSlot ? &otherSlot->top : &frameAnchors[BottomEdge];
        slot->top.target = &slot->bottom;
        slot->top.bindOutput(&item->y);
        slot->top.bindSize(&item->height);
        slot->topAnchored = false;
        slot->verticalLimit = &frameAnchors[TopEdge];
        slot->verticalSet = true;
        break;
    }
}

void BaseCard::setForceVisible(ViewWidgetBase* item, bool force)
{
    if (ItemSlot* slot = slotOf(item))
        slot->forceVisible = force;
}

void BaseCard::setFillHeight(ViewWidgetBase* item)
{
    ItemSlot* slot = slotOf(item);
    if (!slot)
        return;
    // Wired like a top anchor at a fixed pixel offset with no other item, then flagged with
    // fillHeight.
    slot->top.bindOutput(&item->y);
    slot->top.setOffset(cFillTop);
    slot->top.target = &frameAnchors[TopEdge];
    slot->bottom.target = &slot->top;
    slot->bottom.bindSize(&item->height);
    slot->topAnchored = true;
    slot->verticalLimit = &frameAnchors[BottomEdge];
    slot->verticalSet = true;
    slot->fillHeight = true;
}

void BaseCard::setWidthFrom(ViewWidgetBase* item, ViewWidgetBase* other)
{
    ItemSlot* slot = slotOf(item);
    ItemSlot* otherSlot = slotOf(other);
    if (!slot || (other && !otherSlot))
        return;
    // The width is the distance from the item's anchored edge to the reference edge, read from the
    // anchors' current values, so it reflects the last layout. fabs keeps it positive on either
    // side: a left edge at 20 and a reference at 120 give 100.
    float newWidth;
    if (slot->leftAnchored) {
        slot->widthReference = otherSlot ? &otherSlot->left : &frameAnchors[RightEdge];
        newWidth = std::fabs(slot->widthReference->currentValue() - slot->left.currentValue());
    } else {
        slot->widthReference = otherSlot ? &otherSlot->right : &frameAnchors[LeftEdge];
        newWidth = std::fabs(slot->right.currentValue() - slot->widthReference->currentValue());
    }
    slot->setItemWidth(newWidth);
    slot->widthFromReference = true;
}

QRect BaseCard::geometry() const
{
    return cardRect;
}

bool BaseCard::setGeometry(const QRect& rect, BaseCard* pattern)
{
    cardRect = rect;
    const bool placed = layout(rect, pattern);
    // With a pattern, the result of the copy is returned and no arranging happens.
    if (pattern)
        return placed;
    // Without a pattern, arrangeItems runs between layout passes, and the last layoutFresh pass is
    // returned, which is always true.
    arrangeItems(rect);
    layout(rect, nullptr);
    return layout(rect, nullptr);
}

// Hooks with no effect in the base card: beginPaint ignores the font height and extensionHook
// handles no code.
void BaseCard::beginPaint(int) {}

bool BaseCard::extensionHook(uint32_t)
{
    return false;
}

QString BaseCard::text() const
{
    return cardText;
}
