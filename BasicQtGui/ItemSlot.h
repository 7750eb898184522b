#pragma once
#include "Anchor.h"

class ViewWidgetBase;

// A card's record of one item: the item (owned), its four edge anchors, the
// limits it must not pass, its visibility links and the result of the last
// layout.
class ItemSlot {
public:
    // Hides the item until a layout shows it.
    explicit ItemSlot(ViewWidgetBase* ownedItem);
    ~ItemSlot();
    ItemSlot(const ItemSlot&) = delete;
    ItemSlot& operator=(const ItemSlot&) = delete;

    // Size changes for callers that size items by hand. Width and height
    // together also end fillHeight; in size mode 1 a single dimension keeps
    // the aspect ratio.
    void setItemSize(float newWidth, float newHeight);
    void setItemHeight(float newHeight);
    void setFixedItemHeight(float newHeight);
    void setItemWidth(float newWidth);

    // Places the item in the frame (left, right, top, bottom anchors) and
    // decides whether it is shown.
    void layout();

    ViewWidgetBase* item;
    Anchor* frame = nullptr;
    Anchor left;
    Anchor right;
    Anchor top;
    Anchor bottom;
    Anchor* horizontalLimit = nullptr;
    Anchor* verticalLimit = nullptr;
    Anchor* widthReference = nullptr;
    ViewWidgetBase* showWhileVisibleItem = nullptr;
    ViewWidgetBase* showWhileHiddenItem = nullptr;
    ViewWidgetBase* hideWhenShownItem = nullptr;
    bool leftAnchored = true;
    bool topAnchored = true;
    bool fillHeight = false;
    bool widthFromReference = false;
    bool horizontalSet = false;
    bool verticalSet = false;
    bool wanted = true;
    bool hidden = false;
    bool forceVisible = false;

private:
    // In size mode 1 the other dimension follows a change of one.
    void scaleWidthToHeight(float newHeight);
    void scaleHeightToWidth(float newWidth);
    bool layoutHorizontally(float frameLeft, float frameRight);
    bool layoutVertically(float frameTop, float frameBottom);
    void widthToReference();
    bool allowed() const;
};
