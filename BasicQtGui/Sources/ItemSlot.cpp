/*
 * Positions one owned view item inside a frame of four edge values and decides whether the item
 * shows. layout() reads the frame and may fill the height. It then updates the edge values in
 * anchor order and may derive the width from a reference value. Last it sets hidden when the item
 * passes a limit, is refused by its companion items, or lacks a horizontal or vertical setting.
 * When the item's sizeMode is 1, the size setters keep its aspect ratio. The slot owns the item:
 * it hides the item on construction and deletes it on destruction.
 */
#include "ItemSlot.h"

#include <cmath>

#include "ViewWidgetBase.h"

namespace {

// Indexes into the frame array, which holds the four edges in this order.
enum { cFrameLeft, cFrameRight, cFrameTop, cFrameBottom };

// Horizontally an item may pass its limit by up to 3 pixels; vertically it
// must end at least 1 pixel before it.
constexpr float cHorizontalSlack = 3;
constexpr float cVerticalSlack = -1;
// fillHeight keeps 3 pixels free above and below.
constexpr float cFillMargin = 6;
// The width measured to a reference leaves 3 pixels before it.
constexpr float cReferenceGap = 3;

}  // namespace

ItemSlot::ItemSlot(ViewWidgetBase* ownedItem) : item(ownedItem)
{
    item->setVisible(false);
}

ItemSlot::~ItemSlot()
{
    delete item;
}

void ItemSlot::scaleWidthToHeight(float newHeight)
{
    // The aspect ratio is kept. A 40x20 item given height 30 gets width 40 * 30 / 20 = 60. A zero
    // height is skipped to avoid dividing by zero.
    if (item->sizeMode == 1 && item->height != 0)
        item->setWidth(item->width * newHeight / item->height);
}

void ItemSlot::scaleHeightToWidth(float newWidth)
{
    if (item->sizeMode == 1 && item->width != 0)
        item->setHeight(item->height * newWidth / item->width);
}

void ItemSlot::setItemSize(float newWidth, float newHeight)
{
    // An explicit size ends filling, so later layouts keep this height.
    fillHeight = false;
    item->setSize(newWidth, newHeight);
}

void ItemSlot::setItemHeight(float newHeight)
{
    // The width has to be scaled before the height changes, because the scaling reads the old
    // height.
    scaleWidthToHeight(newHeight);
    item->setHeight(newHeight);
}

void ItemSlot::setFixedItemHeight(float newHeight)
{
    fillHeight = false;
    setItemHeight(newHeight);
}

void ItemSlot::setItemWidth(float newWidth)
{
    scaleHeightToWidth(newWidth);
    item->setWidth(newWidth);
}

bool ItemSlot::layoutHorizontally(float frameLeft, float frameRight)
{
    // The span is truncated to whole pixels. The anchored edge is updated first, then the opposite
    // one.
    const int span = int(frameRight - frameLeft);
    if (leftAnchored) {
        left.update(span);
        right.update(span);
        // Left-anchored items overflow when their right edge passes the limit by more than 3. With
        // the limit at 100, a right edge of 103 fits and 105 overflows.
        return horizontalLimit
            && right.currentValue() - horizontalLimit->currentValue() > cHorizontalSlack;
    }
    right.update(span);
    left.update(span);
    // Right-anchored items overflow when their left edge lies more than 3 before the limit.
    return horizontalLimit
        && horizontalLimit->currentValue() - left.currentValue() > cHorizontalSlack;
}

bool ItemSlot::layoutVertically(float frameTop, float frameBottom)
{
    const int span = int(frameBottom - frameTop);
    if (topAnchored) {
        top.update(span);
        bottom.update(span);
        // With the -1 slack, a bottom edge at 100 against a limit at 100 gives 0 > -1 and
        // overflows; a bottom at 99 gives -1 and fits.
        return verticalLimit
            && bottom.currentValue() - verticalLimit->currentValue() > cVerticalSlack;
    }
    bottom.update(span);
    top.update(span);
    return verticalLimit && verticalLimit->currentValue() - top.currentValue() > cVerticalSlack;
}

void ItemSlot::widthToReference()
{
    const float reference = widthReference->currentValue();
    // The width reaches from the anchored edge to the reference, less the gap. With the reference
    // at 200 and the left edge at 50, the width is 147. fabs keeps it positive when the reference
    // lies on the other side.
    const float newWidth = leftAnchored
        ? std::fabs(reference - left.currentValue() - cReferenceGap)
        : std::fabs(right.currentValue() - reference - cReferenceGap);
    scaleHeightToWidth(newWidth);
    item->setWidth(newWidth);
}

bool ItemSlot::allowed() const
{
    // With no companion items the slot is allowed. Otherwise it needs showWhileHiddenItem hidden
    // and showWhileVisibleItem visible.
    bool allow = true;
    if (showWhileHiddenItem)
        allow = !showWhileHiddenItem->isVisible();
    if (showWhileVisibleItem)
        allow = allow && showWhileVisibleItem->isVisible();
    return allow;
}

void ItemSlot::layout()
{
    if (!frame)
        return;
    const float frameLeft = frame[cFrameLeft].currentValue();
    const float frameRight = frame[cFrameRight].currentValue();
    const float frameTop = frame[cFrameTop].currentValue();
    const float frameBottom = frame[cFrameBottom].currentValue();
    // A frame from 0 to 100 gives a height of 94; in aspect mode the width follows.
    if (fillHeight)
        setItemHeight(frameBottom - frameTop - cFillMargin);
    const bool overflowsHorizontally = layoutHorizontally(frameLeft, frameRight);
    const bool overflowsVertically = layoutVertically(frameTop, frameBottom);
    // The reference width is applied after the edges are updated, so it reads their new values.
    if (widthFromReference && widthReference)
        widthToReference();
    hidden = overflowsHorizontally || overflowsVertically || !allowed() || !horizontalSet
        || !verticalSet;
    if (hideWhenShownItem) {
        // A hidden item leaves the other as it is (set to its own visibility).
        if (hidden)
            hideWhenShownItem->setVisible(hideWhenShownItem->isVisible());
        else
            hideWhenShownItem->setVisible(false);
    }
    // wanted must hold in every case; forceVisible only overrides hidden.
    item->setVisible(wanted && (forceVisible || !hidden));
}
